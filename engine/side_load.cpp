#include "engine/side_load.h"

namespace pelmoraw {

HiddenBytes UnshownDifference(const SideLoad& oldSide, const SideLoad& newSide) {
    const HiddenBytes hidden = oldSide.hidden.Causes() | newSide.hidden.Causes();
    // Set on both sides only where the bytes past the dumps differ.
    if (hidden & kHiddenBeyondDump) return kHiddenBeyondDump;
    // Files whose lines show every byte differ where their listing says;
    // files of the same bytes do not differ at all.
    if (hidden == 0 || oldSide.bytes == newSide.bytes) return 0;
    return oldSide.hidden.CausesDifferingFrom(newSide.hidden);
}

}  // namespace pelmoraw
