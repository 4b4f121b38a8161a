// Must not compile: a feature reaches the shell through core/common/QVAppShell.h only.
#include "core/common/QVAppShell.h"
#include "app/QVAppDelegate.h"
