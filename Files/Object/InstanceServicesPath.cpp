// Path answers for instances, until the path module serves them.
#include "Files/Object/InstanceServices.h"

bool Path_Exists(int32_t) { return false; }
float Path_GetLength(int32_t) { return 0; }
void Path_GetPoint(int32_t, float, float* x, float* y, float* speedFactor) {
    *x = 0;
    *y = 0;
    *speedFactor = 100;
}
