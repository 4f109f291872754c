// file_ini_bind(doc[, path[, secure]]): binds the document to a path (plain,
// or a secure map file when secure is true; unbound without a path) and
// marks it changed, so the next flush writes it there.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_bind) {
    Line(1); kiv::Value path = Argc() > 1 ? Arg(1) : kiv::Value();
    Line(2); kiv::Value secure = Argc() > 2 ? Arg(2) : kiv::Value(false);
    Line(3); Put(Arg(0), kPath, path);
    Line(4); Put(Arg(0), kStorage, path.isUndefined() ? 0 : secure.truth() ? 2 : 1);
    Line(5); Put(Arg(0), kChanged, true);
    return result;
}
