//++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
//                                                                              
//        MODEL of an exothermic reaction (Frank-Kamenetskii with activation energy)
//                                                                              
//              Wording of the boundary problem
//
//    System of the equations:
//      u'' + LAMBDA exp(u / (1 + EPS u)) = 0 on [0, 1], written as
//      y1' = y2,  y2' = -LAMBDA exp(y1 / (1 + EPS y1))
//      With EPS below 1/4 the branch is S-shaped: it turns back twice.
//
//    Boundary conditions:
//      u(0) = 0,  u(1) = 0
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
  LAMBDA, EPS
  : Double;


//============================================================================= RENAM
procedure RENAM(SPar: TD);   Export;
begin
  //--------------------------------------------------------------- Spec_begin
  LAMBDA := SPar[1];
  EPS := SPar[2];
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
  G[2, NDIM + 1] := 1;           // y1(1) = 0
  G[2, N2 + 2] := V[N5, 1];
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
  end;
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= JACOB
procedure JACOB(NDIM: Integer;   DD, QMOD: Double;   Q: TD;
                var O,R: TD;   var U: TV);   Export;
var
  I, J: Integer;
  //--------------------------------------------------------------- Spec_begin
  S, E: Double;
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
  S := 1 + EPS * Q[1];
  E := Exp(Q[1] / S);
  O[1] := Q[2];
  O[2] := -LAMBDA * E;
  U[1, 2] := 1;
  U[2, 1] := -LAMBDA * E / (S * S);
  R[2] := -E;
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
    2:   FF := -Z[3] * Exp(Z[1] / (1 + EPS * Z[1]));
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
  BF1[ISTEP + 1] := M;              // max u
  BF2[ISTEP + 1] := V[1, 2];        // u'(0)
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
    WD[I, 1] := Exp(V[I, 1] / (1 + EPS * V[I, 1]));   // the reaction rate
    //------------------------------------------------------------- Spec_end
  end;
end;


Exports
  RENAM, BOND, LISTB, JACOB, LISTJ, BIFC, INAPP, ADFUN;


begin
end.
