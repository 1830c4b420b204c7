//++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
//                                                                              
//        MODEL of Troesch's problem
//                                                                              
//              Wording of the boundary problem
//
//    System of the equations:
//      u'' = MU sinh(MU u) on [0, 1], written as
//      y1' = y2,  y2' = MU sinh(MU y1)
//      The solution develops a boundary layer at x = 1 as MU grows.
//
//    Boundary conditions:
//      u(0) = 0,  u(1) = 1
//
//         MU - parameter of the continuation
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
  MU
  : Double;


//============================================================================= RENAM
procedure RENAM(SPar: TD);   Export;
begin
  //--------------------------------------------------------------- Spec_begin
  MU := SPar[1];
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
  G[1, 1] := 1;                  // y1(0) = 0
  G[1, N2 + 2] := V[1, 1];
  G[2, NDIM + 1] := 1;           // y1(1) = 1
  G[2, N2 + 2] := V[N5, 1] - 1;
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
    2:   GG := Z[3] - 1;
  end;
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= JACOB
procedure JACOB(NDIM: Integer;   DD, QMOD: Double;   Q: TD;
                var O,R: TD;   var U: TV);   Export;
var
  I, J: Integer;
  //--------------------------------------------------------------- Spec_begin
  S, C: Double;
  //--------------------------------------------------------------- Spec_end
begin
  for I := 1 to NDIM do
  begin
    for J := 1 to NDIM + 1 do
      U[I, J] := 0.;
    R[I] := 0.;
  end;   //   I
  //--------------------------------------------------------------- Spec_begin
  MU := QMOD;
  S := Sinh(MU * Q[1]);
  C := Cosh(MU * Q[1]);
  O[1] := Q[2];
  O[2] := MU * S;
  U[1, 2] := 1;
  U[2, 1] := MU * MU * C;
  R[2] := S + MU * Q[1] * C;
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
    2:   FF := Z[3] * Sinh(Z[3] * Z[1]);
  end;
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= BIFC
procedure BIFC(IStep, N5: Integer;   QMOD: Double;   V: TV;   NKC: TArr3I;
               var BFX, BF1, BF2: TD);   Export;
//----------------------------------------------------------------- Spec_begin
//----------------------------------------------------------------- Spec_end
begin
  //--------------------------------------------------------------- Spec_begin
  BFX[ISTEP + 1] := QMOD;
  BF1[ISTEP + 1] := V[1, 2];        // u'(0)
  BF2[ISTEP + 1] := V[N5, 2];       // u'(1)
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= INAPP
procedure INAPP(N5, NDIM, INAP: Integer;   var D : TD;   var V: TV);   Export;
var
  I : Integer;
  //--------------------------------------------------------------- Spec_begin
  T: Double;
  //--------------------------------------------------------------- Spec_end
begin
    if INAP = 3 then     //Non-standard setting of a grid D[I]:
    begin
      //----------------------------------------------------------- Spec_begin
      for I := 1 to N5 do
      begin
        T := (I - 1) / (N5 - 1);
        D[I] := 1 - (1 - T) * (1 - T);   // nodes gather at the layer near x = 1
      end;
      D[1]  := 0;
      D[N5] := 1;
      //----------------------------------------------------------- Spec_end
    end;

  for I := 1 to N5 do    //Non-standard setting of a components V[I,J]:
  begin
    //------------------------------------------------------------- Spec_begin
    V[I, 1]    := D[I];                // u = x solves the problem for MU = 0
    V[I, NDIM] := 1;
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
    WD[I, 1] := Sinh(MU * V[I, 1]);
    //------------------------------------------------------------- Spec_end
  end;
end;


Exports
  RENAM, BOND, LISTB, JACOB, LISTJ, BIFC, INAPP, ADFUN;


begin
end.
