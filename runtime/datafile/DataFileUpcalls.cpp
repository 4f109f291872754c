#include "runtime/datafile/DataFileUpcalls.h"

DataFileUpcalls g_DataFileUpcalls;
