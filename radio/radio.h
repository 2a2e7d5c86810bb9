// The radio library: links from a program to Hamlib's rotctld and rigctld, and the
// rules for what they are told. Knows nothing of the programs that use it.
//
//   endpoint.h  HOST[:PORT] of a daemon
//   commands.h  the antenna direction and the Doppler-corrected frequencies, the
//               daemons' commands, when a new value is worth sending
//   link.h      RotatorLink and RigLink: a thread each, fed the newest wanted value
#pragma once

#include "radio/commands.h"
#include "radio/endpoint.h"
#include "radio/link.h"
