-- A frame script as scenes write them.
local t = (t or 0) + 1
local values = {}
for i = 1, 10 do values[#values + 1] = string.format("%d:%s", i, tostring(i * 0.5)) end
local joined = table.concat(values, ",")
if #joined > 3 then t = t + utf8.len("héllo") end
local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1); return b * 2 end)
co(1); co(2)
