#pragma once

namespace platform {
class ViewController;
} // namespace platform

// Which of the application's screens a controller is, for code that may not include it (a lower
// or sibling layer). A screen is known by its class name; a page that stands in for a screen not
// built yet carries the name of the screen it stands for.
namespace qv {
void setStandsFor(platform::ViewController *page, const char *className);
bool isScreen(const platform::ViewController *controller, const char *className);
} // namespace qv
