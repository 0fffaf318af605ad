#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for SECONDS (default 60), all at
# once, from seeds taken from the built asset pack and the level files. Fails when a target found
# a crash, a hang or a sanitizer report; the input that did it is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${JOBS:-4}
out=build-fuzz
pack=build/assets/game-assets

if [ ! -f "$out/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_FUZZ=ON >/dev/null
fi
cmake --build "$out" --target fuzz-all -j "$jobs"

# Seeds: a few real files per reader, copied fresh so the corpora stay small.
seed() {  # seed TARGET FILE...
  mkdir -p "$out/seeds/$1"
  for f in "${@:2}"; do [ -f "$f" ] && cp "$f" "$out/seeds/$1/$(basename "$f" | tr ' ' '_')"; done
  return 0
}
rm -rf "$out/seeds"
seed sheet "$pack/spritesheet.dat" "$pack/blurred-background/spritesheet.dat"
seed font "$pack/handel.fnt"
seed texts "$pack/texts.json"
seed layout src/game/data/levels/level01.json src/game/data/levels/level26.json src/game/data/levels/level45.json
seed sound "$pack/sound/SFX/ZUB2 - TAP SCREEN.ogg" "$pack/sound/SFX/ZUB2 - Mouse Click.ogg"
seed picture "$pack/handel_0.png"
mkdir -p "$out/seeds/storage" "$out/seeds/input"
printf '{\n  "lastUnlocked": 3,\n  "level1": 3,\n  "level2": 1,\n  "music": false,\n  "sfx": true\n}\n' \
  >"$out/seeds/storage/storage.json"
printf '{"level1": 2, "music": fal' >"$out/seeds/storage/cut.json"
printf '# taps\n0.5 press 480 320\n1 resize 1280 720\n2 hide\n2.5 show\n3 fullscreen\n' >"$out/seeds/input/script.txt"

mkdir -p "$out/findings" "$out/logs"
pids=()
for target in sheet font texts storage layout input sound picture; do
  mkdir -p "$out/corpus/$target"
  case $target in input) bin=inputscript ;; *) bin=$target ;; esac
  (
    cd "$out/findings"
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "../fuzz/fuzz-$bin" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$target-" "../corpus/$target" "../seeds/$target" \
        >"../logs/$target.log" 2>&1
  ) &
  pids+=("$!:$target")
done

failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*} target=${entry#*:}
  if wait "$pid"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$target.log" | tail -1)
  printf '%-8s %-6s %s runs\n' "$target" "$status" "${runs:-?}"
  [ "$status" = ok ] || tail -n 30 "$out/logs/$target.log"
done
exit $failed
