//++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
//                                                                              
//        MODEL of coupled Bratu pairs (benchmark model)
//                                                                              
//              Wording of the boundary problem
//
//    System of the equations: for every pair (a, a+1), a = 1, 3, ..., NDIM-1
//      y[a]' = y[a+1],  y[a+1]' = -LAMBDA exp(y[a]) + 0.1 y[next]
//    Boundary conditions: y[a](0) = 0, y[a](1) = 0
//
//         LAMBDA - parameter of the continuation
//
//++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++

library Special;

uses Math;

type
  TD = array of Double;
  TV = array of array of Double;
  TArr3I = array [0..3] of Integer;

var
  LAMBDA
  : Double;


procedure RENAM(SPar: TD);   Export;
begin
  LAMBDA := SPar[1];
end;


procedure BOND(NDIM, N2, N5: Integer;   V: TV;   var G: TV);   Export;
var
  I, J, A: Integer;
begin
  for I := 1 to NDIM do
    for J := 1 to N2 + 1 do
      G[I, J] := 0.;
  A := 1;
  while A < NDIM do
  begin
    G[A, A] := 1;
    G[A, N2 + 2] := V[1, A];
    G[A + 1, NDIM + A] := 1;
    G[A + 1, N2 + 2] := V[N5, A];
    A := A + 2;
  end;
end;


procedure LISTB(LN_: Integer;   Z: TD;   var GG: Double);   Export;
begin
  GG := 0;
end;


procedure JACOB(NDIM: Integer;   DD, QMOD: Double;   Q: TD;
                var O,R: TD;   var U: TV);   Export;
var
  I, J, A, NXT: Integer;
  E: Double;
begin
  for I := 1 to NDIM do
  begin
    for J := 1 to NDIM + 1 do
      U[I, J] := 0.;
    R[I] := 0.;
  end;   //   I
  LAMBDA := QMOD;
  A := 1;
  while A < NDIM do
  begin
    if A + 2 <= NDIM then NXT := A + 2 else NXT := 1;
    E := Exp(Q[A]);
    O[A] := Q[A + 1];
    O[A + 1] := -QMOD * E + 0.1 * Q[NXT];
    U[A, A + 1] := 1;
    U[A + 1, A] := -QMOD * E;
    U[A + 1, NXT] := U[A + 1, NXT] + 0.1;
    R[A + 1] := -E;
    A := A + 2;
  end;
end;


procedure LISTJ(LN_: Integer;   DD, QMOD: Double;   Z: TD;   var FF: Double);   Export;
begin
  FF := 0;
end;


procedure BIFC(IStep, N5: Integer;   QMOD: Double;   V: TV;   NKC: TArr3I;
               var BFX, BF1, BF2: TD);   Export;
begin
  BFX[ISTEP + 1] := QMOD;
  BF1[ISTEP + 1] := 0;
  BF2[ISTEP + 1] := 0;
end;


procedure INAPP(N5, NDIM, INAP: Integer;   var D : TD;   var V: TV);   Export;
begin
end;


procedure ADFUN(N5: Integer;   QMOD: Double;   V: TV;   var WD: TV);   Export;
begin
end;


Exports
  RENAM, BOND, LISTB, JACOB, LISTJ, BIFC, INAPP, ADFUN;


begin
end.
