// What the main web view does with a navigation or a request for a new window: the private
// origin and web pages show in the view; what the user asked for that passes the link rule (mail,
// telephone) goes to the system's handler; everything else is dropped. No popup is ever made: it
// would share the profile, and so the page's storage, without the host's guards.
#pragma once

#include <string_view>

namespace quillo {

enum class Navigation { Show, HandToSystem, Drop };

// A navigation of the main view's top document.
Navigation judge_navigation(std::string_view uri, bool user_initiated);

// window.open, a middle click, "open in new window".
Navigation judge_new_window(std::string_view uri, bool user_initiated);

}  // namespace quillo
