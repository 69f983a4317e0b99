#pragma once

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/Node.h"

#include <sys/types.h>

namespace stagekit {

// One row (or column) of a table view. The table places it and sets its index; a recycled
// cell waits in the table's reuse queue with no index until the data source takes it again.
class TableViewCell : public Node {
public:
    static constexpr ssize_t kInvalidIndex = -1;

    STAGEKIT_CREATE_FUNC(TableViewCell)

    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    // Forgets the index; the table calls it when the cell goes to the reuse queue.
    virtual void reset();

protected:
    TableViewCell() = default;
    ssize_t _idx = kInvalidIndex;
};

} // namespace stagekit
