#include "platform/sdk/analytics/analytics_platform.h"  // the engine reaching up into an SDK stand-in
