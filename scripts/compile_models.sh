#!/bin/sh
# Compiles the models of a project that have a source but no library yet.
#
#   sh scripts/compile_models.sh PROJECT_DIR
#
# The models are the lines of PROJECT_DIR/ModelsList.txt. Each is compiled in
# a scratch directory with the project's BAT_DCU/compilSpec.bat, and its
# library is copied into the model directory. A line that is not a plain
# model name (one directory name: not empty, no / or \, not . or ..) would
# reach outside the project, so it is passed over with a warning.
set -e
PROJECT=$1
[ -n "$PROJECT" ] || { echo "usage: sh scripts/compile_models.sh PROJECT_DIR" >&2; exit 2; }
[ -f "$PROJECT/ModelsList.txt" ] || exit 0
tr -d '\r' < "$PROJECT/ModelsList.txt" | while IFS= read -r model; do
  [ -n "$model" ] || continue
  case "$model" in
    */* | *\\* | . | ..)
      echo "warning: skipping the catalogue line \"$model\": a model name is one directory name, without / or \\, and not . or .." >&2
      continue
      ;;
  esac
  dir="$PROJECT/$model"
  if [ -f "$dir/Special.dpr" ] && [ ! -f "$dir/Special.dll" ]; then
    echo "Compiling model $model..."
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
