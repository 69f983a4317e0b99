/*
 * Puts a cell back to INVALID_INDEX, the state it starts in.
 */
#include "stagekit/ui/TableViewCell.h"

namespace stagekit {

void TableViewCell::reset() {
    _idx = INVALID_INDEX;
}

} // namespace stagekit
