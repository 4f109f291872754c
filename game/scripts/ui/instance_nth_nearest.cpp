// instance_nth_nearest(x, y, object, n): the n-th nearest instance of an
// object to a point, by the distance to each instance's bounding box; n is
// kept between 1 and the number of instances. -4 when there is none.
#include "game/kiv.h"

KIV_SCRIPT(instance_nth_nearest) {
    Line(1); kiv::Value px = Arg(0), py = Arg(1), object = Arg(2);
             kiv::Value n = Call(min, Call(max, 1, Arg(3)), Call(instance_number, object));
    Line(2); kiv::Value list = Call(ds_priority_create);
    Line(3); kiv::Value nearest = -4;
    Line(4); With(object) {
    Line(5);     Call(ds_priority_add, list, Self(id), Call(distance_to_point, px, py));
             }
    Line(6); for (int32_t k = 0, count = n.int32(); k < count; ++k) {
    Line(7);     nearest = Call(ds_priority_delete_min, list);
             }
    Line(8); Call(ds_priority_destroy, list);
    Line(9); Return(nearest);
}
