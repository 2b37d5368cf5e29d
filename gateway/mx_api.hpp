// The seam between the gateway and its host: the host's own mx and mex
// declarations when the module is built for Octave or MATLAB, our stand-in
// for the in-process tests. The gateway uses the documented names only and
// lets each host's header map them to its own forms.
#ifndef VORLITH_GATEWAY_MX_API_HPP
#define VORLITH_GATEWAY_MX_API_HPP

#if defined(VORLITH_MX_STANDIN)
#include "tests/gateway/mx_standin.hpp"
#else
#include "mex.h"
#endif

// mexFunction is the one symbol the module exports, also when everything else
// is built with hidden visibility.
#if defined(_WIN32)
#define VORLITH_MEX_EXPORT __declspec(dllexport)
#else
#define VORLITH_MEX_EXPORT __attribute__((visibility("default")))
#endif

#endif  // VORLITH_GATEWAY_MX_API_HPP
