// The radio library: links from a program to Hamlib's rotctld and rigctld, and the
// rules for what they are told. Knows nothing of the programs that use it.
//
//   endpoint.h  HOST[:PORT] of a daemon
//   commands.h  the antenna direction and the Doppler-corrected frequencies, the
//               daemons' commands, when a new value is worth sending
//   rotator_range.h  what a rotator can turn to: a setting, rotctld's \dump_caps, 0..360/0..90
//   rotator_settings.h  the station's lead time, park position and floor
//   pass_plan.h  how the antenna follows a pass: unwrapped, over the top, or turning
//               round; waiting at the rise before it, parked after it
//   pass_track.h the pass's track from the orbit model, for its plan
//   tuning.h    the radio's frequencies: Doppler at both ends, a transponder's passband,
//               the operator's dial and offset, the steps of a mode
//   protocol.h  the daemons' extended replies, read up to their RPRT line
//   link.h      RotatorLink and RigLink: a thread each, fed the newest wanted value
#pragma once

#include "radio/commands.h"
#include "radio/endpoint.h"
#include "radio/link.h"
#include "radio/pass_plan.h"
#include "radio/pass_track.h"
#include "radio/protocol.h"
#include "radio/rotator_range.h"
#include "radio/rotator_settings.h"
#include "radio/tuning.h"
