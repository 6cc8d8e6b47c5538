#include "billing/compile_target.h"

namespace billing {

// The nodelist compiler is not part of this build yet: a request compiles nothing.
void SelectCompileTarget(BillingState&, const std::string&) {}

}  // namespace billing
