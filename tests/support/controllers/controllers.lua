-- A Wireshark dissector of the hardware controllers' UDP protocol, written
-- from the protocol's description (not from the desk's code):
--   tshark -X lua_script:tests/support/controllers/controllers.lua -r capture.pcap
-- Discovery on UDP 16945: the probe text and the XML reply. Device messages
-- on the controllers' ports (16946 to 16999 here): a header of the command
-- and three indexes (two bytes each, most significant first) and a length
-- byte, then the payload of the message's form. A payload whose size
-- disagrees with its header is flagged malformed. The firmware commands
-- (prepare progress, chunk numbers, the byte sum or SHA-1 digest to verify
-- and the verdict) and the input commands (input values, DMX-input frames,
-- the DMX ports), the DMX output, the storage models' clocks, MIDI and
-- timecode input are decoded as well.

local discovery = Proto("quorvix", "Controller discovery")
local device = Proto("vessa", "Controller device message")

local names = {
  [0]="GetMac", [1]="SetMac", [2]="SetIp", [3]="GetSubnet", [4]="SetSubnet", [5]="GetRouter",
  [6]="SetRouter", [7]="GetOem", [8]="SetOem", [9]="GetVersionFirmware", [10]="GetVersionPcb",
  [11]="GetPcbSerial", [12]="SetPcbSerial", [13]="GetDate", [14]="SetDate", [15]="GetTime",
  [16]="SetTime", [17]="GetLabel", [18]="SetLabel", [19]="GetCalibration", [20]="SetCalibration",
  [21]="FactoryDefaults", [22]="Blink", [23]="GetReferenceTime", [24]="FirmwareUpload",
  [25]="FirmwarePrepare", [26]="FirmwareVerify", [27]="FirmwareUpgrade", [28]="SettingsGetDuplicate",
  [29]="SettingsSetDuplicate", [31]="SettingsSetUdpPort", [70]="ShowControlGetCount",
  [71]="ShowControlClear", [73]="ShowControlAddTemplate", [74]="ActionListGetSource",
  [75]="ActionListGetEnable", [76]="ActionListSetEnable", [77]="ActionListGetCount",
  [78]="ActionListAdd", [79]="ActionAdd", [80]="ActionGetLabel", [81]="ActionSetLabel",
  [82]="ActionGetCount", [83]="ActionSetCount", [84]="ActionGetType", [85]="ActionSetType",
  [86]="ActionGetColour", [87]="ActionSetColour", [88]="ActionGetTriggerType",
  [89]="ActionSetTriggerType", [90]="ActionGetTriggerValue", [91]="ActionSetTriggerValue",
  [92]="ActionGetTriggerFlank", [93]="ActionSetTriggerFlank", [94]="ActionTaskGetType",
  [95]="ActionTaskSetType", [96]="ActionTaskGetFeature", [97]="ActionTaskSetFeature",
  [98]="ActionTaskGetFunction", [99]="ActionTaskSetFunction", [100]="ActionTaskGetParameterType0",
  [101]="ActionTaskSetParameterType0", [102]="ActionTaskGetParameterString0",
  [103]="ActionTaskSetParameterString0", [104]="ActionTaskGetParameterType1",
  [105]="ActionTaskSetParameterType1", [106]="ActionTaskGetParameterString1",
  [107]="ActionTaskSetParameterString1", [112]="CueGetLabel", [113]="CueSetLabel",
  [114]="CueGetFade", [115]="CueSetFade", [116]="CueGetHold", [117]="CueSetHold",
  [118]="CueGetLinkForward", [119]="CueSetLinkForward", [120]="CueGetLinkBack",
  [121]="CueSetLinkBack", [122]="CueGetNonZeroData", [123]="CueGetSection", [124]="CueSetSection",
  [125]="CueClearChannels", [126]="GroupGetLabel", [127]="GroupSetLabel", [131]="GroupClearChannels",
  [132]="RecorderGetRouteDmx", [133]="RecorderSetRouteDmx", [134]="RecorderGetRouteArtnet",
  [135]="RecorderSetRouteArtnet", [136]="RecorderGetMemories", [137]="RecorderSetMemories",
  [138]="RecorderGetPrecedence", [139]="RecorderSetPrecedence", [140]="RecorderGetTrigger",
  [141]="RecorderSetTrigger", [142]="RecorderGetSampleRate", [143]="RecorderSetSampleRate",
  [144]="RecorderGetSource", [145]="RecorderSetSource", [147]="RecordingGetLabel",
  [148]="RecordingSetLabel", [149]="RecordingGetVersion", [150]="RecordingGetFrames",
  [151]="RecordingGetFilesize", [152]="RecordingGetSampleRate", [153]="RecordingSetSampleRate",
  [154]="RecordingGetLoop", [155]="RecordingSetLoop", [156]="RecordingGetTimecode",
  [157]="RecordingSetTimecode", [158]="RecordingGetData", [160]="RecordingUploadBegin",
  [161]="RecordingUploadData", [162]="RecordingUploadEnd", [173]="RecordingErase",
  [177]="RecordingUploadBlock", [178]="RecordingGetBlock", [194]="RecordingGetTimecodeOffset",
  [195]="RecordingSetTimecodeOffset",
  [168]="GpoSet", [169]="GpoSetAll", [170]="GpoToggle", [179]="GpiGetAll", [180]="GpoGetAll",
  [182]="DmxOutput", [204]="GetVersionProtocol", [205]="Orbisk", [220]="DmxInput", [221]="MidiInput",
  [222]="MidiOutput", [223]="SerialInput", [224]="SerialOutput", [228]="TimecodeInput",
  [241]="SettingsGetArtnetDestination", [280]="SettingsSetTcpPort", [296]="ResetUnit",
  -- The track recorder of the Tessor and the Brendix2, and its tracks.
  [140]="RecorderGetTrigger", [141]="RecorderSetTrigger", [142]="RecorderGetSampleRate",
  [143]="RecorderSetSampleRate", [144]="RecorderGetSource", [145]="RecorderSetSource",
  [147]="RecordingGetLabel", [149]="RecordingGetVersion", [150]="RecordingGetFrames",
  [152]="RecordingGetSampleRate", [288]="RecorderGetIntensityMap", [289]="RecorderSetIntensityMap",
  [344]="RecorderGetMode", [345]="RecorderSetMode",
  -- Their six playbacks and the cues of each.
  [245]="PlaybackGetLabel", [246]="PlaybackSetLabel", [251]="PlaybackGetRelease",
  [252]="PlaybackSetRelease", [253]="PlaybackGetPrecedence", [254]="PlaybackSetPrecedence",
  [255]="PlaybackGetRepeat", [256]="PlaybackSetRepeat", [257]="PlaybackGetTimecodeEnabled",
  [258]="PlaybackSetTimecodeEnabled", [259]="PlaybackGetTimecodeOffset", [260]="PlaybackSetTimecodeOffset",
  [261]="PlaybackGetCueCount", [262]="PlaybackSetCueCount", [263]="CueGetDuration", [264]="CueSetDuration",
  [265]="CueGetCondition", [266]="CueSetCondition", [267]="CueGetNumber", [268]="CueSetNumber",
  [298]="PlaybackGetMasterFadeEnabled", [299]="PlaybackSetMasterFadeEnabled",
  [327]="PlaybacksGetMasterFade", [328]="PlaybacksSetMasterFade",
}

local function command_name(number)
  if number == 364 then return "-" end
  return names[number] or "????"
end

local function command_of_name(text)
  local lower = string.lower(text)
  for number = 0, 363 do
    if names[number] and string.lower(names[number]) == lower then return number end
  end
  return 364
end

local blocks = {[177]=true, [178]=true, [181]=true, [182]=true, [220]=true, [288]=true, [289]=true}
local long_sent = {[24]=true, [174]=true, [233]=true, [232]=true}
local texts = {[17]=true, [18]=true, [165]=true, [171]=true, [322]=true}
local records = {[2]=true, [3]=true, [4]=true, [5]=true, [6]=true, [218]=true, [219]=true, [241]=true, [242]=true}
local numbers = {[7]=true, [11]=true, [12]=true, [19]=true, [20]=true, [70]=true, [136]=true, [180]=true, [234]=true,
                 [235]=true, [335]=true, [342]=true, [343]=true}
local versions = {[9]=true, [10]=true, [204]=true}
-- The storage models' clocks: times of day as hours, minutes, seconds; a
-- date as the year (most significant first), month and day.
local clock_times = {[15]=true, [16]=true, [23]=true}
local clock_dates = {[13]=true, [14]=true}
-- The recording memories: index1 the memory, index2 the block of a transfer.
local recordings = {[147]=true, [148]=true, [149]=true, [150]=true, [151]=true, [152]=true, [153]=true,
                    [154]=true, [155]=true, [156]=true, [157]=true, [158]=true, [159]=true, [160]=true,
                    [161]=true, [162]=true, [173]=true, [177]=true, [178]=true, [194]=true, [195]=true}
-- A recorder: its numbers and texts, and its memories' texts.
local recorder_numbers = {[132]=true, [133]=true, [134]=true, [135]=true, [136]=true, [137]=true, [140]=true,
                          [141]=true, [142]=true, [143]=true, [151]=true, [154]=true, [155]=true, [156]=true,
                          [157]=true}
local recorder_texts = {[138]=true, [139]=true, [144]=true, [145]=true, [147]=true, [148]=true, [194]=true,
                        [195]=true}
local recording_blocks = {[158]=true, [161]=true, [177]=true, [178]=true}
-- The track recorder's mode is a text as well; its other numbers and texts
-- are the Brendix1 recorder's.
recorder_texts[344] = true
recorder_texts[345] = true
-- The getters of a track.
local track_getters = {[147]=true, [149]=true, [150]=true, [152]=true}
-- The playbacks: index1 the playback (0 to 5), index2 a cue. Texts,
-- switches and counts, and a cue's texts and number.
local playback_commands = {[114]=true, [115]=true, [287]=true, [298]=true, [299]=true}
for number = 245, 268 do playback_commands[number] = true end
local playback_texts = {[114]=true, [115]=true, [245]=true, [246]=true, [251]=true, [252]=true, [253]=true,
                        [254]=true, [255]=true, [256]=true, [259]=true, [260]=true, [263]=true, [264]=true,
                        [265]=true, [266]=true, [327]=true, [328]=true}
local playback_switches = {[257]=true, [258]=true, [298]=true, [299]=true}
local cue_commands = {[114]=true, [115]=true, [263]=true, [264]=true, [265]=true, [266]=true, [267]=true,
                      [268]=true}

-- The settings: the payload kind of each get (its reply) and set command.
-- Numbers are little-endian; a date's year and a calibration reply's two
-- halves are big-endian, a calibration set's halves little-endian.
local settings = {}
local function kinds(kind, list)
  for _, number in ipairs(list) do settings[number] = kind end
end
kinds("unsigned", {30, 31, 32, 33, 48, 49, 50, 51, 52, 53, 54, 55, 196, 197, 269, 270, 271, 272, 273, 274,
                   275, 276, 279, 280})
kinds("signed", {46, 47})
kinds("float", {42, 43, 44, 45})
kinds("switch", {28, 29, 60, 61, 62, 63, 64, 65, 206, 207, 281, 282, 290, 291, 292, 293, 308, 309, 310, 311,
                 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 338, 339, 340, 341, 346, 347, 350, 351,
                 354, 355, 358, 359, 362, 363})
kinds("byte", {198, 199, 200, 201})
kinds("address", {34, 35, 36, 37, 38, 39, 40, 41, 163, 285, 286, 294, 295})
kinds("text", {56, 57, 58, 59, 166, 171, 172, 183, 184, 186, 187, 188, 189, 202, 203, 240, 244, 277, 278, 283,
               284, 300, 301, 302, 303, 304, 305, 306, 307, 331, 332, 333, 334, 336, 337})
kinds("time", {348, 349, 356, 357})
kinds("date", {352, 353, 360, 361})
kinds("calibration", {329, 330})
-- Each setting's get and set command: whether a datagram reads a setting
-- or changes it.
local access = {}
for _, pair in ipairs({{17, 18}, {28, 29}, {30, 31}, {32, 33}, {34, 35}, {36, 37}, {38, 39}, {40, 41},
                       {42, 43}, {44, 45}, {46, 47}, {48, 49}, {50, 51}, {52, 53}, {54, 55}, {56, 57},
                       {58, 59}, {60, 61}, {62, 63}, {64, 65}, {165, 166}, {171, 172}, {184, 183},
                       {186, 187}, {188, 189}, {196, 197}, {198, 199}, {200, 201}, {202, 203}, {206, 207},
                       {240, 244}, {241, 242}, {269, 270}, {271, 272}, {273, 274}, {275, 276}, {277, 278},
                       {279, 280}, {281, 282}, {283, 284}, {285, 286}, {290, 291}, {292, 293}, {294, 295},
                       {300, 301}, {302, 303}, {304, 305}, {306, 307}, {308, 309}, {310, 311}, {312, 313},
                       {314, 315}, {316, 317}, {318, 319}, {320, 321}, {329, 330}, {331, 332}, {333, 334},
                       {336, 337}, {338, 339}, {340, 341}, {346, 347}, {348, 349}, {350, 351}, {352, 353},
                       {354, 355}, {356, 357}, {358, 359}, {360, 361}, {362, 363}}) do
  access[pair[1]] = "get"
  access[pair[2]] = "set"
end

local f = device.fields
f.command = ProtoField.uint16("vessa.command", "Command")
f.name = ProtoField.string("vessa.name", "Name")
f.index1 = ProtoField.uint16("vessa.index1", "Index 1")
f.index2 = ProtoField.uint16("vessa.index2", "Index 2")
f.index3 = ProtoField.uint16("vessa.index3", "Index 3")
f.length = ProtoField.uint8("vessa.length", "Length")
f.form = ProtoField.string("vessa.form", "Form")
f.payload = ProtoField.bytes("vessa.payload", "Payload")
f.size = ProtoField.uint32("vessa.size", "Payload size")
f.text = ProtoField.string("vessa.text", "Text")
f.address = ProtoField.ipv4("vessa.address", "Address")
f.port = ProtoField.uint16("vessa.port", "Port")
f.number = ProtoField.uint32("vessa.number", "Number")
f.version = ProtoField.string("vessa.version", "Version")
f.mac = ProtoField.ether("vessa.mac", "MAC")
f.newaddress = ProtoField.string("vessa.newaddress", "New address")
f.label = ProtoField.string("vessa.label", "Label")
f.serial = ProtoField.uint32("vessa.serial", "Serial")
f.malformed = ProtoField.bool("vessa.malformed", "Malformed")
f.request = ProtoField.bool("vessa.request", "Request")
f.progress = ProtoField.float("vessa.progress", "Preparation progress")
f.chunk = ProtoField.uint16("vessa.chunk", "Chunk number")
f.sum = ProtoField.uint32("vessa.sum", "Byte sum")
f.digest = ProtoField.bytes("vessa.digest", "SHA-1 digest")
f.verified = ProtoField.uint32("vessa.verified", "Verified")
f.inputs = ProtoField.string("vessa.inputs", "Input values")
f.universe = ProtoField.uint16("vessa.universe", "Universe")
f.levels = ProtoField.string("vessa.levels", "Channels set")
f.kind = ProtoField.string("vessa.kind", "Setting kind")
f.access = ProtoField.string("vessa.access", "Setting access")
f.float = ProtoField.float("vessa.float", "Float")
f.signed = ProtoField.int32("vessa.signed", "Signed")
f.time = ProtoField.string("vessa.time", "Time")
f.date = ProtoField.string("vessa.date", "Date")
f.low = ProtoField.uint16("vessa.low", "Calibration low")
f.high = ProtoField.uint16("vessa.high", "Calibration high")
f.record = ProtoField.string("vessa.record", "Record")
f.dmxaddress = ProtoField.uint16("vessa.dmxaddress", "DMX address")
f.personality = ProtoField.string("vessa.personality", "Personality")
f.state = ProtoField.string("vessa.state", "State")
f.loop = ProtoField.uint8("vessa.loop", "Loop")
f.ltp = ProtoField.uint8("vessa.ltp", "LTP")
f.intensity = ProtoField.uint8("vessa.intensity", "Intensity")
f.cues = ProtoField.uint16("vessa.cues", "Cues")
f.pos = ProtoField.uint16("vessa.pos", "Position")
f.targets = ProtoField.uint32("vessa.targets", "Targets", base.HEX)
f.fade = ProtoField.float("vessa.fade", "Fade")
f.hold = ProtoField.float("vessa.hold", "Hold")
f.sections = ProtoField.uint8("vessa.sections", "Stream sections")
f.persection = ProtoField.uint8("vessa.persection", "Streams per section")
f.effect = ProtoField.string("vessa.effect", "Effect")
f.params = ProtoField.string("vessa.params", "Effect parameters")
f.linkforward = ProtoField.int32("vessa.linkforward", "Link forward")
f.linkback = ProtoField.int32("vessa.linkback", "Link back")
f.channels = ProtoField.uint16("vessa.channels", "Channel bytes")
f.memory = ProtoField.uint16("vessa.memory", "Recording memory")
f.block = ProtoField.uint16("vessa.block", "Recording block")
f.frames = ProtoField.uint32("vessa.frames", "Recorded frames")
f.samplerate = ProtoField.uint32("vessa.samplerate", "Sample rate")
f.output = ProtoField.uint16("vessa.output", "Output")
f.pattern = ProtoField.string("vessa.pattern", "Output pattern")
f.line = ProtoField.string("vessa.line", "Serial bytes")
f.midi = ProtoField.string("vessa.midi", "MIDI bytes")
f.firstuniverse = ProtoField.uint8("vessa.firstuniverse", "First universe")
f.timecode = ProtoField.string("vessa.timecode", "Timecode")
f.section = ProtoField.uint16("vessa.section", "Cue section")
f.playback = ProtoField.uint16("vessa.playback", "Playback")
f.cue = ProtoField.uint16("vessa.cue", "Cue")
f.cuecount = ProtoField.int32("vessa.cuecount", "Cue count")
f.cuenumber = ProtoField.int32("vessa.cuenumber", "Cue number")
f.switch = ProtoField.uint32("vessa.switch", "Switch")
f.map = ProtoField.string("vessa.map", "Intensity map")

local ef = discovery.fields
ef.probe = ProtoField.bool("quorvix.probe", "Probe")
ef.label = ProtoField.string("quorvix.label", "Label")
ef.ip = ProtoField.string("quorvix.ip", "IP")
ef.port = ProtoField.string("quorvix.port", "Port")
ef.version = ProtoField.string("quorvix.version", "Version")

local function malformed(tree, pinfo, why)
  tree:add(f.malformed, true):append_text(" (" .. why .. ")")
  pinfo.cols.info:append(" [Malformed: " .. why .. "]")
end

local function cut_text(range)
  local s = range:string()
  local zero = string.find(s, "\0", 1, true)
  if zero then s = string.sub(s, 1, zero - 1) end
  return s
end

-- Two bytes an input, most significant first, as "v1 v2 ...".
local function input_values(range)
  local values = {}
  for at = 0, range:len() - 2, 2 do table.insert(values, tostring(range(at, 2):uint())) end
  return table.concat(values, " ")
end

function device.dissector(buffer, pinfo, root)
  local n = buffer:len()
  if n < 5 then return 0 end
  pinfo.cols.protocol = "VESSA"
  local tree = root:add(device, buffer())
  if n < 9 then
    local number = command_of_name(buffer(0, 5):string())
    tree:add(f.form, "text")
    tree:add(f.command, buffer(0, 5), number)
    tree:add(f.name, buffer(0, 5), command_name(number))
    if n > 5 then tree:add(f.payload, buffer(5)) end
    pinfo.cols.info = "text " .. command_name(number)
    return n
  end
  local command = buffer(0, 2):uint()
  local index1, index2, index3 = buffer(2, 2):uint(), buffer(4, 2):uint(), buffer(6, 2):uint()
  local length = buffer(8, 1):uint()
  tree:add(f.command, buffer(0, 2))
  tree:add(f.name, buffer(0, 2), command_name(command))
  tree:add(f.index1, buffer(2, 2))
  tree:add(f.index2, buffer(4, 2))
  tree:add(f.index3, buffer(6, 2))
  tree:add(f.length, buffer(8, 1))
  local size, form
  if blocks[command] then
    form = "dmx"
    size = length * 512
    -- The getters of blocks (178, 288) ask without a payload.
    local asks = (command == 178 or command == 288) and length == 0
    if (length < 1 and not asks) or length > 2 then malformed(tree, pinfo, "DMX block count " .. length) end
  elseif index3 == 190 and length == 239 and long_sent[command] then
    form = "long"
    size = index2
    if size > 1074 then malformed(tree, pinfo, "long payload over 1074") end
  else
    form = "short"
    size = length
  end
  tree:add(f.form, form)
  tree:add(f.size, size)
  local got = n - 9
  pinfo.cols.info = string.format("%s (%d) %s %d bytes", command_name(command), command, form, got)
  if got ~= size then
    -- A reply's short form counts every byte after the header; only requests
    -- must agree with their length byte exactly.
    malformed(tree, pinfo, string.format("payload %d bytes, header says %d", got, size))
  end
  -- Requests go to the controllers' ports, replies come from them.
  local request = pinfo.dst_port >= 16946 and pinfo.dst_port <= 16999
  tree:add(f.request, request)
  if playback_commands[command] then
    tree:add(f.playback, buffer(2, 2))
    if cue_commands[command] then tree:add(f.cue, buffer(4, 2)) end
    if index1 > 5 then malformed(tree, pinfo, "playback " .. index1 .. " beyond the six") end
  end
  if recordings[command] or track_getters[command] then
    tree:add(f.memory, buffer(2, 2))
    if recording_blocks[command] then tree:add(f.block, buffer(4, 2)) end
  end
  if command == 24 or command == 174 then
    tree:add(f.chunk, buffer(2, 2))
  elseif command == 220 then
    tree:add(f.universe, buffer(2, 2))
  elseif command == 168 or command == 170 then
    tree:add(f.output, buffer(2, 2))
  elseif command == 182 then
    tree:add(f.firstuniverse, buffer(2, 1))
  end
  if access[command] then tree:add(f.access, access[command]) end
  if got <= 0 then return n end
  local payload = buffer(9, got)
  tree:add(f.payload, payload)
  local kind = settings[command]
  if kind then tree:add(f.kind, kind) end
  if kind == "text" then
    tree:add(f.text, payload, cut_text(payload))
  elseif (kind == "unsigned" or kind == "switch") and got == 4 then
    tree:add_le(f.number, payload(0, 4))
  elseif kind == "byte" and got == 4 then
    tree:add(f.number, payload(0, 1))
  elseif kind == "signed" and got == 4 then
    tree:add_le(f.signed, payload(0, 4))
  elseif kind == "float" and got == 4 then
    tree:add_le(f.float, payload(0, 4))
  elseif kind == "address" and got == 6 then
    tree:add(f.address, payload(0, 4))
    tree:add_le(f.port, payload(4, 2))
  elseif kind == "time" and got == 3 then
    tree:add(f.time, payload, string.format("%02d:%02d:%02d", payload(0, 1):uint(), payload(1, 1):uint(),
                                            payload(2, 1):uint()))
  elseif kind == "date" and got == 4 then
    tree:add(f.date, payload, string.format("%04d-%02d-%02d", payload(0, 2):uint(), payload(2, 1):uint(),
                                            payload(3, 1):uint()))
  elseif kind == "calibration" and got == 4 then
    if command == 330 then
      tree:add_le(f.low, payload(0, 2))
      tree:add_le(f.high, payload(2, 2))
    else
      tree:add(f.low, payload(0, 2))
      tree:add(f.high, payload(2, 2))
    end
  elseif texts[command] then
    tree:add(f.text, payload, cut_text(payload))
  elseif records[command] and got == 6 then
    tree:add(f.address, payload(0, 4))
    tree:add_le(f.port, payload(4, 2))
  elseif numbers[command] and got == 4 then
    tree:add_le(f.number, payload(0, 4))
  elseif recorder_texts[command] then
    tree:add(f.text, payload, cut_text(payload))
  elseif (command == 150 or command == 152 or command == 153 or command == 162) and got == 4 then
    local field = f.frames
    if command == 152 or command == 153 then field = f.samplerate end
    tree:add_le(field, payload(0, 4))
  elseif recorder_numbers[command] and got == 4 then
    tree:add_le(f.number, payload(0, 4))
  elseif command == 149 and got == 2 then
    tree:add(f.version, payload, payload(0, 1):uint() .. "." .. payload(1, 1):uint())
  elseif command == 124 and got == 128 then
    -- A console cue's section: 128 of its 1,024 channels, from section x 128 on.
    tree:add(f.record, "console cue section")
    tree:add(f.section, buffer(4, 2))
    local set = {}
    for k = 0, 127 do
      local level = payload(k, 1):uint()
      if level ~= 0 then table.insert(set, (index2 * 128 + k + 1) .. "=" .. level) end
    end
    tree:add(f.levels, payload, table.concat(set, " "))
  elseif command == 148 or recorder_texts[command] or playback_texts[command] then
    tree:add(f.text, payload, cut_text(payload))
  elseif recorder_numbers[command] and got == 4 then
    tree:add_le(f.number, payload(0, 4))
  elseif command == 150 and got == 4 then
    tree:add_le(f.frames, payload(0, 4))
  elseif command == 152 and got == 4 then
    tree:add_le(f.samplerate, payload(0, 4))
  elseif command == 149 and got == 2 then
    tree:add(f.version, payload, payload(0, 1):uint() .. "." .. payload(1, 1):uint())
  elseif (command == 261 or command == 262) and got == 4 then
    tree:add_le(f.cuecount, payload(0, 4))
  elseif (command == 267 or command == 268) and got == 4 then
    tree:add_le(f.cuenumber, payload(0, 4))
  elseif playback_switches[command] and got == 4 then
    tree:add_le(f.switch, payload(0, 4))
  elseif (command == 288 or command == 289) and got == 1024 then
    -- The bytes of the map that are not 0, as position=value.
    local set = {}
    for at = 0, 1023 do
      local value = payload(at, 1):uint()
      if value ~= 0 then table.insert(set, at .. "=" .. value) end
    end
    tree:add(f.map, payload, table.concat(set, " "))
  elseif (command == 153 or command == 155 or command == 162) and got == 4 then
    tree:add_le(command == 162 and f.frames or (command == 153 and f.samplerate or f.number), payload(0, 4))
  elseif command == 160 and got == 2 then
    tree:add(f.version, payload, payload(0, 1):uint() .. "." .. payload(1, 1):uint())
  elseif versions[command] and got == 2 then
    tree:add(f.version, payload, payload(0, 1):uint() .. "." .. payload(1, 1):uint())
  elseif (command == 0 or command == 1) and got == 6 then
    tree:add(f.mac, payload(0, 6))
  elseif (command == 236 or command == 237) and got == 10 then
    tree:add(f.mac, payload(0, 6))
    local a = payload(6, 4)
    tree:add(f.newaddress, a, string.format("%d.%d.%d.%d", a(3, 1):uint(), a(2, 1):uint(), a(1, 1):uint(),
                                            a(0, 1):uint()))
  elseif command == 205 and got >= 100 then
    tree:add(f.label, payload(0, 20), cut_text(payload(0, 20)))
    tree:add_le(f.serial, payload(36, 4))
    tree:add(f.mac, payload(40, 6))
    tree:add(f.version, payload(46, 2), payload(47, 1):uint() .. "." .. payload(46, 1):uint())
    tree:add(f.inputs, payload(54, 32), input_values(payload(54, 32)))
    if got >= 125 then
      -- A Brendix1's date (the year least significant byte first) and time.
      tree:add(f.date, payload(118, 4), string.format("%04d-%02d-%02d", payload(118, 2):le_uint(),
                                                      payload(120, 1):uint(), payload(121, 1):uint()))
      tree:add(f.time, payload(122, 3), string.format("%02d:%02d:%02d", payload(122, 1):uint(),
                                                      payload(123, 1):uint(), payload(124, 1):uint()))
    end
  elseif command == 25 and not request and got == 4 then
    tree:add_le(f.progress, payload(0, 4))
  elseif command == 26 and request and got == 4 then
    tree:add_le(f.sum, payload(0, 4))
  elseif command == 26 and request and got == 20 then
    tree:add(f.digest, payload(0, 20))
  elseif command == 26 and not request and got == 4 then
    tree:add_le(f.verified, payload(0, 4))
  elseif command == 179 and not request then
    tree:add(f.inputs, payload, input_values(payload))
  elseif (command == 209 and not request or command == 210 and request) and got == 66 then
    -- A patch fixture: address, personality, label.
    tree:add(f.record, "patch fixture")
    tree:add_le(f.dmxaddress, payload(0, 2))
    tree:add(f.personality, payload(2, 32), cut_text(payload(2, 32)))
    tree:add(f.label, payload(34, 32), cut_text(payload(34, 32)))
  elseif (command == 212 and not request or command == 213 and request) and got == 75 then
    tree:add(f.record, "cuelist")
    tree:add(f.label, payload(0, 32), cut_text(payload(0, 32)))
    tree:add(f.state, payload(32, 32), cut_text(payload(32, 32)))
    tree:add(f.loop, payload(64, 1))
    tree:add(f.ltp, payload(65, 1))
    tree:add(f.intensity, payload(66, 1))
    tree:add_le(f.cues, payload(67, 2))
    tree:add_le(f.pos, payload(69, 2))
    tree:add_le(f.targets, payload(71, 4))
  elseif (command == 214 and not request or command == 215 and request) and got == 78 then
    tree:add(f.record, "cue")
    tree:add(f.label, payload(0, 32), cut_text(payload(0, 32)))
    tree:add_le(f.fade, payload(32, 4))
    tree:add_le(f.hold, payload(36, 4))
    tree:add(f.sections, payload(40, 1))
    tree:add(f.persection, payload(41, 1))
    tree:add(f.effect, payload(42, 32), cut_text(payload(42, 32)))
    tree:add(f.params, payload(74, 4), string.format("%d %d %d %d", payload(74, 1):uint(), payload(75, 1):uint(),
                                                     payload(76, 1):uint(), payload(77, 1):uint()))
  elseif (command == 232 or command == 233) and got >= 50 then
    -- A console cue block: label, fade, hold, links, the channel count, the channels.
    tree:add(f.record, "console cue")
    tree:add(f.label, payload(0, 32), cut_text(payload(0, 32)))
    tree:add_le(f.fade, payload(32, 4))
    tree:add_le(f.hold, payload(36, 4))
    tree:add_le(f.linkforward, payload(40, 4))
    tree:add_le(f.linkback, payload(44, 4))
    tree:add_le(f.channels, payload(48, 2))
    if payload(48, 2):le_uint() > got - 50 then malformed(tree, pinfo, "channel count beyond the block") end
  elseif command == 168 and got == 4 then
    -- An output's state, or a LED's level on the models with LEDs.
    tree:add_le(f.number, payload(0, 4))
    tree:add_le(f.float, payload(0, 4))
  elseif command == 169 and got == 8 then
    -- Byte k for output k, shown as the pattern text: highest output first.
    local marks = {}
    for k = 7, 0, -1 do
      local state = payload(k, 1):uint()
      table.insert(marks, state == 1 and "1" or (state == 0 and "0" or "x"))
    end
    tree:add(f.pattern, payload, table.concat(marks))
  elseif command == 223 or command == 224 then
    local shown = payload:string():gsub("\r", "<CR>"):gsub("\n", "<LF>")
    tree:add(f.line, payload, shown)
  elseif command == 221 or command == 222 then
    local hex = {}
    for k = 0, got - 1 do table.insert(hex, string.format("%02X", payload(k, 1):uint())) end
    tree:add(f.midi, payload, table.concat(hex, " "))
  elseif (command == 220 or command == 182) and got >= 512 then
    -- The channels set of each universe the block carries.
    for at = 0, got - 512, 512 do
      local set = {}
      for channel = 0, 511 do
        local level = payload(at + channel, 1):uint()
        if level ~= 0 then table.insert(set, (channel + 1) .. "=" .. level) end
      end
      tree:add(f.levels, payload(at, 512), table.concat(set, " "))
    end
  elseif clock_times[command] and got == 3 then
    tree:add(f.time, payload, string.format("%02d:%02d:%02d", payload(0, 1):uint(), payload(1, 1):uint(),
                                            payload(2, 1):uint()))
  elseif clock_dates[command] and got == 4 then
    tree:add(f.date, payload, string.format("%04d-%02d-%02d", payload(0, 2):uint(), payload(2, 1):uint(),
                                            payload(3, 1):uint()))
  elseif command == 228 and got == 7 then
    -- Input 1 or 2, the rate type, hours, minutes, seconds, tenths of frames.
    tree:add(f.timecode, payload, string.format("input %d rate %d %02d:%02d:%02d:%02d", payload(0, 1):uint(),
                                                payload(1, 1):uint(), payload(2, 1):uint(), payload(3, 1):uint(),
                                                payload(4, 1):uint(), math.floor(payload(5, 2):le_uint() / 10)))
  end
  return n
end

function discovery.dissector(buffer, pinfo, root)
  pinfo.cols.protocol = "QUORVIX"
  local tree = root:add(discovery, buffer())
  local s = buffer():string()
  if s == "quorvix_identify" then
    tree:add(ef.probe, true)
    pinfo.cols.info = "probe"
    return buffer:len()
  end
  local label = string.match(s, '<quorvix_identify%s+label="([^"]*)"')
  if not label then
    tree:add(ef.probe, false)
    pinfo.cols.info = "reply (not a controller's)"
    return buffer:len()
  end
  tree:add(ef.label, label)
  local ip = string.match(s, "<ip>([^<]*)</ip>")
  local port = string.match(s, "<port>([^<]*)</port>")
  local version = string.match(s, "<version>([^<]*)</version>")
  if ip then tree:add(ef.ip, ip) end
  if port then tree:add(ef.port, port) end
  if version then tree:add(ef.version, version) end
  pinfo.cols.info = "reply " .. label .. " " .. (ip or "?") .. ":" .. (port or "?")
  return buffer:len()
end

local udp = DissectorTable.get("udp.port")
udp:add(16945, discovery)
for port = 16946, 16999 do udp:add(port, device) end
