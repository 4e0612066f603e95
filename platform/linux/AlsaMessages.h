#pragma once

// ALSA writes its messages to the terminal by default: a machine without
// sound hardware or sequencer prints several at every start. Once this has
// been called, every ALSA message of the process goes to the program's log
// under "ALSA" at level 2 instead, so the terminal stays clean; the same
// messages repeated at every scan for devices are logged once
// (CAlsaMessageFilter). Call it before the first use of ALSA (the audio output, PortMidi);
// later calls do nothing. Any thread.
void RouteAlsaMessagesToLog();
