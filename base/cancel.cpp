#include "base/cancel.h"

namespace sl {
namespace {
bool g_cancelRequested = false;
}

void RequestCancel() { g_cancelRequested = true; }
bool IsCancelRequested() { return g_cancelRequested; }
void ClearCancelRequest() { g_cancelRequested = false; }

}  // namespace sl
