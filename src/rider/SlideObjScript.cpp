#include "rider/SlideObjScript.h"

void SlideObjScript::Reflect(pl::FieldVisitor& v) {
    v.Field("RailWidth", RailWidth);
    v.Field("RightSideOnly", RightSideOnly);
}
