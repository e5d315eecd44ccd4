#include "baseline/areas.h"

namespace host::baseline {

void accounting(Description& /*db*/) {}

}  // namespace host::baseline
