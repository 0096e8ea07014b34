/*
 * Drawing hands the node's world transform and alpha to its graphics unchanged.
 */
#include "platform/display/Shape2D.h"

namespace wk {

void Shape2D::emit(DrawList& out, const Matrix2D& world, double alpha) const { graphics_.emit(out, world, alpha); }

}  // namespace wk
