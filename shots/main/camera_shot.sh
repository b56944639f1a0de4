#!/bin/sh
# The live window on an ffmpeg test camera (320 x 240, multipart JPEG), under Xvfb.
# Usage: camera_shot.sh <vorlane-camera-shot> <file.png>
set -eu
shot=$1
out=$2
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
ffmpeg -nostdin -loglevel error -re -f lavfi -i testsrc2=size=320x240:rate=10 -c:v mjpeg -f mpjpeg \
  -listen 1 "http://127.0.0.1:$port/cam" &
camera=$!
trap 'kill $camera 2>/dev/null || true' EXIT
# The camera takes one viewer once it listens.
tries=0
until grep -q "0100007F:$(printf '%04X' "$port") 00000000:0000 0A" /proc/net/tcp; do
  tries=$((tries + 1))
  [ "$tries" -lt 600 ] || { echo "the camera did not start" >&2; exit 1; }
  kill -0 $camera
  sleep 0.05
done
xvfb-run -a env QT_QPA_PLATFORM=xcb "$shot" "mjpg://127.0.0.1:$port/cam" "$out"
