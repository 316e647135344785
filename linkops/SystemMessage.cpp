#include "linkops/SystemMessage.h"

#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

std::wstring SystemMessage(DWORD code) {
    return msistd::SystemMessageText(code);
}

}  // namespace linkops
