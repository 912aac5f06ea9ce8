
winW, winH = kq_window.getsize(0)
font = kq_utils.font_create("Helvetica", 14)
quad = kq_mesh.create_quad(1.2, 1.2)
function draw(x, y)
  return math.floor(x) // 2, y % 3, x ~ 3, #"text"
end
goto skip
::skip::
