; Base terrain vertex program: position through the matrix in c0..c3,
; colour 0 as diffuse, c19 as specular, four texture coordinate sets.
vs.1.1
dcl_position v0
dcl_color v4
dcl_texcoord0 v5
dcl_texcoord1 v6
dcl_texcoord2 v7
dcl_texcoord3 v8
m4x4 oPos, v0, c0
mov oD0, v4
mov oD1, c19
mov oT0, v5
mov oT1, v6
mov oT2, v7
mov oT3, v8
