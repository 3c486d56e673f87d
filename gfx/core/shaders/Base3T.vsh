; Base vertex program of the terrain. Vertices carry a position, a colour
; and four texture-coordinate pairs (the 48-byte shader vertex). The position
; goes through the matrix the terrain puts in c0..c3; c19 is the light's
; specular term, passed on unchanged.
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
