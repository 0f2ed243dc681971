/*
 * Hands the context's private host to the quillo namespace's own private_origin().
 */
#include "platform/windows/private_origin.hpp"

namespace quillo::windows_shell {

std::string private_origin(const EmbeddedContext& context) { return quillo::private_origin(context.private_host); }

}  // namespace quillo::windows_shell
