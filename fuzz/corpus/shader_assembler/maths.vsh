vs.1.1
dcl_position v0
dcl_normal v3
dp3 r0.x, v3, c4
max r0.x, r0.x, c5.x
rcp r1.w, v0.w
expp r2, v0.x
logp r3, v0.y
mad oD0, r0.x, c6, c7
sge r4, v0, c8
slt r5, v0, c8
mov oPos, v0
mov oPts, c9.x
