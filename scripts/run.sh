#!/bin/sh
# Builds Branchline and starts the workbench in a project directory.
#
#   sh scripts/run.sh [PROJECT_DIR]
#
# The project directory defaults to ~/Branchline. On first use it is created
# as a copy of the bundled example project (examples/project), so the
# repository's copy stays clean. Models whose library is missing are
# compiled with the project's BAT_DCU/compilSpec.bat before the start.
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
cd "$REPO"
sh scripts/setup.sh
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the workbench (it starts no other program of ours).
cmake --build build -j"$JOBS" --target branchline >/dev/null

PROJECT=${1:-"$HOME/Branchline"}
if [ ! -e "$PROJECT" ]; then
  mkdir -p "$PROJECT"
  cp -R "$REPO/examples/project/." "$PROJECT/"
  echo "Created the project directory $PROJECT from the example project."
fi
PROJECT=$(cd "$PROJECT" && pwd)
mkdir -p "$PROJECT/BAT_DCU"
[ -f "$PROJECT/BAT_DCU/compilSpec.bat" ] || cp "$REPO/BAT_DCU/compilSpec.bat" "$PROJECT/BAT_DCU/"
# The help files are opened from the project directory.
cp "$REPO"/help/*.html "$PROJECT/" 2>/dev/null || true

# Compile the listed models that have a source but no library yet.
if [ -f "$PROJECT/ModelsList.txt" ]; then
  tr -d '\r' < "$PROJECT/ModelsList.txt" | while IFS= read -r model; do
    [ -n "$model" ] || continue
    dir="$PROJECT/$model"
    if [ -f "$dir/Special.dpr" ] && [ ! -f "$dir/Special.dll" ]; then
      work=$(mktemp -d)
      cp "$PROJECT/BAT_DCU/compilSpec.bat" "$dir/Special.dpr" "$work/"
      if (cd "$work" && sh compilSpec.bat >/dev/null 2>&1); then
        cp "$work/Special.dll" "$dir/Special.dll"
        echo "Compiled the model $model."
      else
        echo "The model $model did not compile; see the report when you compile it in the workbench."
      fi
      rm -rf "$work"
    fi
  done
fi

echo "Branchline project directory: $PROJECT"
cd "$PROJECT"
exec "$REPO/build/branchline"
