#include "engine/compare_request.h"

#include <utility>

namespace pelmoraw {

CompareRequest RequestFromOperands(CompareOptions options, Operands operands) {
    options.OldPath = operands.Old.shown;
    options.NewPath = operands.New.shown;
    return CompareRequest{std::move(options), std::move(operands)};
}

}  // namespace pelmoraw
