#!/bin/sh
# Compiles the model source Special.dpr in this directory into the model
# library Special.dll with Free Pascal in Delphi mode. All compiler output goes
# to Syntax.txt. A failed compile leaves no Special.dll behind.
# -XX links only what the model uses of the run-time library: a library a
# fifth of the size, with a fifth of the relocations, which every Run loads
# in a fraction of the time; the model's own code is compiled as before.
cd "$(dirname "$0")" || exit 1
rm -f Special.dll
mkdir -p units
fpc -Mdelphi -Cg -O1 -XX -oSpecial.dll -FUunits Special.dpr > Syntax.txt 2>&1
status=$?
rm -rf units Special.o Special.ppu libSpecial.so 2>/dev/null
if [ $status -ne 0 ]; then
  rm -f Special.dll
fi
exit $status
