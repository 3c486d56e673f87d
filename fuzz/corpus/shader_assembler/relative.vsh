vs.1.1 // comment
dcl_position v0
/* block
comment */ mov a0.x, v0.x
mov oPos, c[a0.x + 4]
mov oT0.xy, v0.yx
