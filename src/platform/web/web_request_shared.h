#pragma once
// What both HTTP backends (libcurl's and the browser's) share.
#include "platform/web/web_request.h"

/// Runs a request's completion; an exception it throws is logged, never passed on into the loop.
void DeliverWebResponse(Web::Completion& done, WebResponse response);
