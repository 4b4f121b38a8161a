// Must not compile: the platform layer knows nothing of the application.
#include "platform/ui/ViewController.h"
#include "core/common/QVAppShell.h"
