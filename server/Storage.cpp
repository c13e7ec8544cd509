// Rules that every storage shares.
#include "server/Storage.h"

namespace rwserver {

size_t PayableDeliveries(const std::vector<int64_t>& pendingMoney) {
    int64_t total = 0;
    size_t count = 0;
    for (int64_t money : pendingMoney) {
        if (money > kMaxPayout - total) break;
        total += money;
        ++count;
    }
    return count;
}

}  // namespace rwserver
