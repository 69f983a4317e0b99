#include "stagekit/ui/TableViewCell.h"

namespace stagekit {

void TableViewCell::reset() {
    _idx = kInvalidIndex;
}

} // namespace stagekit
