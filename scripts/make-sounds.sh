#!/usr/bin/env bash
# Regenerates the user-interface sounds in resources/audio/ with sox.
# Every sound is 44100 Hz, 16-bit, stereo: the format the desk opens its
# audio output with, so nothing is converted when the sounds are loaded.
# -R keeps the output the same from run to run; -D leaves dither out.
set -euo pipefail
cd "$(dirname "$0")/.."
out=resources/audio
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tone() { # file seconds synth-arguments... (the fade keeps the ends free of clicks)
  local file=$1 seconds=$2
  shift 2
  sox -R -D -n -r 44100 -b 16 -c 2 "$file" synth "$seconds" "$@" fade q 0.004 "$seconds" 0.02 vol 0.5
}

# Button pressed and released: a short bright click and a lower one.
tone "$out/hw_down.wav" 0.03 sine 1800
tone "$out/hw_up.wav" 0.03 sine 1200
# Checkbox or soft button, and a click beside an open dialog.
tone "$out/positive.wav" 0.08 sine 880
tone "$out/negative.wav" 0.15 square 220
# Encoder step and on-screen key.
tone "$out/tick.wav" 0.015 sine 2400
tone "$out/keystroke.wav" 0.025 triangle 1500
# Engine acknowledgements: two tones rising, two tones falling.
tone "$tmp/success1.wav" 0.08 sine 660
tone "$tmp/success2.wav" 0.12 sine 990
sox -R -D "$tmp/success1.wav" "$tmp/success2.wav" "$out/success.wav"
tone "$tmp/failure1.wav" 0.1 square 330
tone "$tmp/failure2.wav" 0.16 square 220
sox -R -D "$tmp/failure1.wav" "$tmp/failure2.wav" "$out/failure.wav"
