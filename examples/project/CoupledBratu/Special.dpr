//++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
//                                                                              
//        MODEL of two coupled Bratu equations
//                                                                              
//              Wording of the boundary problem
//
//    System of the equations:
//      u'' + LAMBDA exp(v) = 0,  v'' + LAMBDA exp(u) = 0 on [0, 1], written as
//      y1' = y2,  y2' = -LAMBDA exp(y3),  y3' = y4,  y4' = -LAMBDA exp(y1)
//
//    Boundary conditions:
//      u(0) = v(0) = 0,  u(1) = v(1) = 0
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

const
  PI = 3.14159265358979;

var
  LAMBDA
  : Double;


//============================================================================= RENAM
procedure RENAM(SPar: TD);   Export;
begin
  //--------------------------------------------------------------- Spec_begin
  LAMBDA := SPar[1];
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= BOND
procedure BOND(NDIM, N2, N5: Integer;   V: TV;   var G: TV);   Export;
var
  I, J: Integer;
begin
  for I := 1 to NDIM do
    for J := 1 to N2 + 1 do
      G[I, J] := 0.;
  //--------------------------------------------------------------- Spec_begin
  G[1, 1] := 1;                  // u(0) = 0
  G[1, N2 + 2] := V[1, 1];
  G[2, 3] := 1;                  // v(0) = 0
  G[2, N2 + 2] := V[1, 3];
  G[3, NDIM + 1] := 1;           // u(1) = 0
  G[3, N2 + 2] := V[N5, 1];
  G[4, NDIM + 3] := 1;           // v(1) = 0
  G[4, N2 + 2] := V[N5, 3];
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= LISTB
procedure LISTB(LN_: Integer;   Z: TD;   var GG: Double);   Export;
//----------------------------------------------------------------- Spec_begin
//----------------------------------------------------------------- Spec_end
begin
  //--------------------------------------------------------------- Spec_begin
  case LN_ of
    1:   GG := Z[1];
    2:   GG := Z[3];
    3:   GG := Z[5];
    4:   GG := Z[7];
  end;
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= JACOB
procedure JACOB(NDIM: Integer;   DD, QMOD: Double;   Q: TD;
                var O,R: TD;   var U: TV);   Export;
var
  I, J: Integer;
  //--------------------------------------------------------------- Spec_begin
  EU, EV: Double;
  //--------------------------------------------------------------- Spec_end
begin
  for I := 1 to NDIM do
  begin
    for J := 1 to NDIM + 1 do
      U[I, J] := 0.;
    R[I] := 0.;
  end;   //   I
  //--------------------------------------------------------------- Spec_begin
  LAMBDA := QMOD;
  EU := Exp(Q[1]);
  EV := Exp(Q[3]);
  O[1] := Q[2];
  O[2] := -LAMBDA * EV;
  O[3] := Q[4];
  O[4] := -LAMBDA * EU;
  U[1, 2] := 1;
  U[2, 3] := -LAMBDA * EV;
  U[3, 4] := 1;
  U[4, 1] := -LAMBDA * EU;
  R[2] := -EV;
  R[4] := -EU;
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= LISTJ
procedure LISTJ(LN_: Integer;   DD, QMOD: Double;   Z: TD;   var FF: Double);   Export;
//----------------------------------------------------------------- Spec_begin
//----------------------------------------------------------------- Spec_end
begin
  //--------------------------------------------------------------- Spec_begin
  Case LN_ Of
    1:   FF := Z[2];
    2:   FF := -Z[5] * Exp(Z[3]);
    3:   FF := Z[4];
    4:   FF := -Z[5] * Exp(Z[1]);
  end;
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= BIFC
procedure BIFC(IStep, N5: Integer;   QMOD: Double;   V: TV;   NKC: TArr3I;
               var BFX, BF1, BF2: TD);   Export;
//----------------------------------------------------------------- Spec_begin
var
  I: Integer;
  M: Double;
//----------------------------------------------------------------- Spec_end
begin
  //--------------------------------------------------------------- Spec_begin
  M := V[1, 1];
  for I := 2 to N5 do
    if V[I, 1] > M then M := V[I, 1];
  BFX[ISTEP + 1] := QMOD;
  BF1[ISTEP + 1] := M;                      // max u
  BF2[ISTEP + 1] := V[1, 2] - V[1, 4];      // u'(0) - v'(0): zero on the symmetric branch
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= INAPP
procedure INAPP(N5, NDIM, INAP: Integer;   var D : TD;   var V: TV);   Export;
var
  I : Integer;
  //--------------------------------------------------------------- Spec_begin
  //--------------------------------------------------------------- Spec_end
begin
    if INAP = 3 then     //Non-standard setting of a grid D[I]:
    begin
      //----------------------------------------------------------- Spec_begin
      D[1]  := 0;
      // ...
      D[N5] := 1;
      //----------------------------------------------------------- Spec_end
    end;

  for I := 1 to N5 do    //Non-standard setting of a components V[I,J]:
  begin
    //------------------------------------------------------------- Spec_begin
    V[I, 1]    := 0;
    V[I, NDIM] := 0;
    //------------------------------------------------------------- Spec_end
  end;
end;


//============================================================================= ADFUN
procedure ADFUN(N5: Integer;   QMOD: Double;   V: TV;   var WD: TV);   Export;
var
  I: Integer;
  //--------------------------------------------------------------- Spec_begin
  //--------------------------------------------------------------- Spec_end
begin
  for I := 1 to N5 do
  begin
    //------------------------------------------------------------- Spec_begin
    WD[I, 1] := V[I, 1] - V[I, 3];
    //------------------------------------------------------------- Spec_end
  end;
end;


Exports
  RENAM, BOND, LISTB, JACOB, LISTJ, BIFC, INAPP, ADFUN;


begin
end.
