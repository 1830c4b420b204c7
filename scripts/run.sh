#!/bin/sh
# Builds Branchline and starts the workbench in a project directory.
#
#   sh scripts/run.sh [PROJECT_DIR]
#
# The project directory defaults to ~/Branchline. On first use it is created
# as a copy of the bundled example project (examples/project), so the
# repository's copy stays clean. Models whose library is missing are
# compiled with the project's BAT_DCU/compilSpec.bat before the start
# (scripts/compile_models.sh). Each phase says what it is doing.
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
cd "$REPO"
echo "Checking the packages Branchline needs..."
sh scripts/setup.sh
JOBS=$(nproc 2>/dev/null || echo 2)
if [ -x build/branchline ]; then
  echo "Bringing the workbench up to date..."
else
  echo "Building the workbench (first time: a few minutes)..."
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the workbench (it starts no other program of ours); the build's own
# progress is shown.
cmake --build build -j"$JOBS" --target branchline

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
sh "$REPO/scripts/compile_models.sh" "$PROJECT"

echo "Branchline project directory: $PROJECT"
cd "$PROJECT"
echo "Starting the workbench..."
exec "$REPO/build/branchline"
