// Linked into Tessaline.dll only.
//
// libstdc++'s default terminate handler writes the demangled type of the
// exception to stderr and then aborts; for that it brings the demangler and
// printf's formatting along, a sixth of the DLL. In the installer's
// custom-action host nobody reads stderr, and the actions catch everything
// at their boundary (RunAction), so terminate is reached only by a fault that
// such a message would not explain. This definition takes the place of
// libstdc++'s own in the static link and aborts as that one does, without
// the message. A libstdc++ that defined it beside something the DLL needs
// would make the link fail with a duplicate symbol, not go unnoticed.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx
