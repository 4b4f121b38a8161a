#include "SampleServer.h"
