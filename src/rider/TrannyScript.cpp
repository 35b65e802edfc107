#include "rider/TrannyScript.h"

void TrannyScript::Reflect(pl::FieldVisitor& v) {
    v.Field("LastHit", LastHit);
}
