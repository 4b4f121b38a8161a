// Must not compile: core knows nothing of the features above it.
#include "core/store/CoreDataManager.h"
#include "library/QVClassViewController.h"
