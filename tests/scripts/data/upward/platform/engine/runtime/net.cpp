#include "platform/net/http_client.h"  // the engine polling the HTTP client itself
