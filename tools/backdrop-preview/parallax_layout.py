#!/usr/bin/env python3
"""Writes the parallax backdrop's built-in layout (src/game/graphics/ParallaxLayout.cpp) and checks
its shape: counts per layer and group, ranges, names, runs. Sizes come from the blurred sheet file."""
import json, math, re, sys, urllib.parse

if len(sys.argv) != 3:
    sys.exit('usage: parallax_layout.py BLURRED_SHEET.dat OUT.cpp')
OUT_CPP = sys.argv[2]
def parse(text):
    pos = 0; cache = []
    def val():
        nonlocal pos
        c = text[pos]; pos += 1
        if c == 'y':
            m = re.match(r'(\d+):', text[pos:]); n = int(m.group(1)); pos += len(m.group(0))
            s = urllib.parse.unquote(text[pos:pos+n]); pos += n; cache.append(s); return s
        if c == 'R':
            m = re.match(r'\d+', text[pos:]); pos += len(m.group(0)); return cache[int(m.group(0))]
        if c == 'i':
            m = re.match(r'-?\d+', text[pos:]); pos += len(m.group(0)); return int(m.group(0))
        if c == 'd':
            m = re.match(r'[-+0-9.eE]+', text[pos:]); pos += len(m.group(0)); return float(m.group(0))
        if c == 'z': return 0
        if c == 'n': return None
        if c == 't': return True
        if c == 'f': return False
        if c == 'a':
            out = []
            while text[pos] != 'h': out.append(val())
            pos += 1; return out
        if c == 'c':
            cls = val(); obj = {'_class': cls}
            while text[pos] != 'g':
                k = val(); obj[k] = val()
            pos += 1; return obj
        raise ValueError('bad token %r at %d' % (c, pos))
    return val()
def symbols(path):
    out = {}
    for sheet in parse(open(path).read()):
        for a in sheet['animations']:
            if len(a['frames']) == 1:
                f = a['frames'][0]
                name = a['name'].split('.')[-1]
                out[name] = dict(w=f['width'], h=f['height'], ax=-f['anchorX'], ay=-f['anchorY'], scale=1/a['scale'])
    return out
SYM = symbols(sys.argv[1])

D1 = [250, 600, 1250, 1700, 2770, 3325, 3565, 5500]
D2 = [720, 1610, 2470, 3020, 4800, 6150, 6750, 7370, 7800, 8580]
PAR = [0.6, 0.6, 0.8, 0.8]
layers = [[], [], [], []]
CLIFFS = ['CliffSide1', 'CliffSide3', 'CliffSide4', 'CliffSide5']

def item(L, name, x, y, sx=1, sy=1, rot=0, kind='Background'):
    layers[L].append(dict(scaleY=sy, scaleX=sx, rotation=rot, y=y, x=x, type=kind, name=name))

def run(x0, n, h, layer, ends=None, cut=None, cliff=(None, None), bottom=None, blanks=None, fill=None):
    """A flat run of n ground pieces from x0, 100 apart, at height h. `ends` maps piece index to a
    layer for pieces kept elsewhere; `cut` names an end ('right') without an edge piece."""
    ends = ends or {}
    for i in range(n):
        x = x0 + 100 * i
        L = ends.get(i, layer)
        if i == 0 and cut != 'left':
            item(L, 'GroundTileEdge3', x, h, kind='Ground')
        elif i == n - 1 and cut != 'right':
            item(L, 'GroundTileEdge3', x, h, sx=-1, kind='Ground')
        else:
            item(L, 'GroundTile4', x, h, kind='Ground')
    x1 = x0 + 100 * (n - 1)
    return dict(x0=x0, x1=x1, h=h, n=n)

def cliff(L, name, x, top, bottom, mirror=False):
    s = round((bottom - top) / 100, 4)
    item(L, name, x, round(top + 50 * s, 2), sx=-1 if mirror else 1, sy=s)

def blank(L, left, right, top, bottom, sx=None):
    s = round((bottom - top) / 100, 4)
    w = sx if sx is not None else round((right - left) / 100, 4)
    item(L, 'GroundTileBlank', round((left + right) / 2, 2), round(top + 50 * s, 2), sx=w, sy=s)

def stand(L, name, x, surface, scale=1.0, mirror=False, sink=12, rot=0):
    s = SYM[name]
    below = (s['h'] - s['ay']) * s['scale'] * scale
    item(L, name, x, round(surface + sink - below, 2), sx=-scale if mirror else scale, sy=scale, rot=rot)

# Pools: names handed out in a fixed interleaving so every name is used as often as wanted.
def pool(counts):
    total = sum(counts.values()); taken = {n: 0 for n in counts}; out = []
    for i in range(total):
        n = max(counts, key=lambda k: (counts[k] * (i + 1) / total - taken[k], counts[k]))
        taken[n] += 1; out.append(n)
    return out
POOLS = {
    'tree': pool({'Tree1': 11, 'Tree3': 6, 'Tree4': 10, 'BackgroundTree1': 9, 'BackgroundTree2': 12, 'BackgroundTree3': 5}),
    'bush': pool({'BackgroundBush1': 8, 'BackgroundBush2': 4, 'BackgroundBush3': 4, 'Bush': 2, 'Bush2': 6, 'Bush3': 8, 'Bush4': 6}),
    'rock': pool({'BackgroundRock': 7, 'BackgroundRock2': 5, 'BackgroundRock3': 3, 'BackgroundRock4': 2}),
    'castle': pool({'CastleBackground2': 4, 'CastleBackground3': 7}),
    'cliff': pool({'CliffSide1': 13, 'CliffSide3': 20, 'CliffSide4': 30, 'CliffSide5': 9}),
}
OVER = {}
def take(kind):
    for p in POOLS.values():
        if kind in p:
            p.remove(kind); return kind
    if kind in POOLS:
        if not POOLS[kind]:
            OVER[kind] = OVER.get(kind, 0) + 1
            return {'tree': 'Tree1', 'bush': 'Bush', 'rock': 'BackgroundRock', 'castle': 'CastleBackground2', 'cliff': 'CliffSide4'}[kind]
        return POOLS[kind].pop(0)
    return kind

# How far an item sinks behind the grass, and its size, by kind.
SINK = {'tree': 22, 'bush': 14, 'rock': 10, 'castle': 18, 'House': 16, 'Banner': 14}
SCALE = {0: 0.78, 1: 0.78, 2: 0.9, 3: 0.9}

def col(L, r, side, top=None, bottom=500, pieces=1, x=None, center=None, wide=False, lower=None, lowerL=None, upper_sx=None):
    """Cliff sides under the left or right end of run r, from just under its grass down; a wide
    left side also covers the earth of a run of three."""
    T = r['h'] + 45 if top is None else top
    if x is None: x = r['x0'] if side != 'right' else r['x1']
    m = side == 'right'
    sx = 1
    if wide:
        x += 50; sx = 2.2
    def piece(L, x, sx, top, bottom):
        s = round((bottom - top) / 100, 4)
        item(L, take('cliff'), x, round(top + 50 * s, 2), sx=-1 if m else sx, sy=s)
    if pieces == 2:
        piece(L, x, upper_sx or sx, T, T + 100)
        T += 100
    if center is not None: bottom = 2 * center - T
    lx, lsx = lower if lower else (x, sx)
    piece(lowerL if lowerL is not None else L, lx, lsx, T, bottom)

def fill(L, r, bottom=500, a=None, b=None, sx=None, center=None):
    T = r['h'] + 49
    a = r['x0'] + 48 if a is None else a
    b = r['x1'] - 48 if b is None else b
    if center is not None: bottom = 2 * center - T
    blank(L, a, b, T, bottom, sx=sx)

def on(L, r, kind, x, scale=None, mirror=False, rot=0, sink=None, dy=0, y=None):
    name = take(kind)
    left, right = r['x0'] - 42, r['x1'] + 42
    assert left <= x <= right, ('off its run', name, x, left, right)
    s = scale if scale is not None else (1.0 if kind in ('bush', 'rock') else SCALE[L])
    if mirror: s = 1.0
    k = sink if sink is not None else SINK.get(kind, 12)
    if y is not None:
        below = (SYM[name]['h'] - SYM[name]['ay']) * SYM[name]['scale'] * s
        k = y - (r['h'] - 50 + dy) + below
        assert 4 <= k <= 30, ('sinks', name, k)
    stand(L, name, x, r['h'] - 50 + dy, scale=s, mirror=mirror, sink=k, rot=rot)

def butte(L, x0, x1, top, bottom):
    return dict(x0=x0, x1=x1, h=top + 50, n=0)

# ================= far plane: layer 0 behind, layer 1 with the ground =================
# g0 (< 250): L1 10, L0 2
F1 = run(-206, 5, 250, 1)
col(1, F1, 'left', pieces=2, x=-196.04 - 0.0, lower=(-196.04, 1.2), upper_sx=1.2)
col(1, F1, 'right', pieces=2, center=480)
fill(1, F1)
on(0, F1, 'tree', -133.04)
on(0, F1, 'tree', 110, mirror=True)

# g1 (250..600): L1 8, L0 2
F2 = run(345, 3, 190, 1)
col(1, F2, 'left', pieces=2, wide=True)
col(1, F2, 'right', pieces=2)
on(1, F2, 'bush', 460)
on(0, F2, 'tree', 400)
on(0, F2, 'bush', 500)

# g2 (600..1250): L1 7, L0 14; a butte behind, trees on its top
BU = butte(0, 1010, 1190, -60, 500)
col(0, BU, 'left', top=-60, pieces=2, x=1010, bottom=489.99, wide=True)
col(0, BU, 'right', top=-60, pieces=2, x=1190, bottom=489.99)
on(0, BU, 'Tree1', 1065, scale=0.9, y=-169)
on(0, BU, 'bush', 1003)
on(0, BU, 'bush', 1185, mirror=True)
F3 = run(760, 4, 310, 1)
col(1, F3, 'left', pieces=2, lowerL=0, top=345, center=490)
col(1, F3, 'right')
fill(0, F3)
on(1, BU, 'BackgroundTree2', 1140, scale=0.9, y=-168)
on(0, F3, 'tree', 780)
on(0, F3, 'tree', 900)
on(0, F3, 'bush', 990)
on(0, F3, 'rock', 1060, rot=16.35)
on(0, F3, 'tree', 1080)

# g3 (1250..1700): L1 4, L0 6
F4 = run(1420, 2, 177, 1)
col(0, F4, 'left', pieces=2)
col(0, F4, 'right', pieces=2)
on(0, F4, 'castle', 1470)
on(0, F4, 'Banner', 1400)
on(1, F4, 'bush', 1430)
on(1, F4, 'rock', 1530)

# g4 (1700..2770): L1 16, L0 9
F5 = run(1800, 6, 260, 1)
col(1, F5, 'left', pieces=2)
col(1, F5, 'right', pieces=2)
fill(1, F5)
F6 = run(2440, 3, 336, 1)
col(1, F6, 'left', wide=True)
col(1, F6, 'right')
on(0, F5, 'tree', 1810)
on(0, F5, 'House', 1960, scale=0.75)
on(0, F5, 'tree', 2080)
on(0, F5, 'bush', 2160)
on(0, F5, 'tree', 2250)
on(0, F6, 'tree', 2450)
on(0, F6, 'rock', 2560, rot=22.7)
on(0, F6, 'bush', 2620)
on(0, F6, 'tree', 2670)

# g5 (2770..3325): L1 0, L0 2; g6 (3325..3565): L1 2, L0 5
F7 = run(3275, 3, 230, 1, ends={0: 0})
col(0, F7, 'left', center=490, x=3275)
col(0, F7, 'right', pieces=2, wide=False)
blank(0, 3325, 3425, 275, 500)
on(0, F7, 'castle', 3420)
on(0, F7, 'bush', 3500)

# g7 (3565..5500): L1 14, L0 12
F8 = run(3700, 6, 210, 1)
col(1, F8, 'left', pieces=2)
col(1, F8, 'right', pieces=2)
fill(0, F8)
F9 = run(4950, 3, 366, 1)
col(1, F9, 'left', bottom=411 + 72)
col(0, F9, 'right', bottom=411 + 72)
on(0, F9, 'tree', 5060)
on(0, F8, 'tree', 3720)
on(0, F8, 'castle', 3860)
on(0, F8, 'tree', 3950)
on(0, F8, 'tree', 4040)
on(0, F8, 'bush', 4120)
on(0, F8, 'tree', 4200)
on(0, F9, 'tree', 4980)
on(0, F9, 'bush', 5080)
on(0, F9, 'rock', 5150, rot=322.45)

# g8 (> 5500): L1 22, L0 18
F10 = run(6100, 11, 280, 1)
col(1, F10, 'left', pieces=2)
col(1, F10, 'right', pieces=2)
fill(1, F10, a=6148, b=6600)
fill(1, F10, a=6600, b=7052)
on(1, F10, 'bush', 6230)
on(1, F10, 'rock', 6520)
on(1, F10, 'bush', 6760)
on(1, F10, 'bush', 6960)
on(1, F10, 'rock', 6880, rot=27.3)
on(0, F10, 'tree', 6110)
on(0, F10, 'castle', 6230)
on(0, F10, 'Banner', 6320)
on(0, F10, 'tree', 6400)
on(0, F10, 'House', 6520, scale=0.72)
on(0, F10, 'tree', 6620)
on(0, F10, 'castle', 6740)
on(0, F10, 'Banner', 6820)
on(0, F10, 'tree', 6900)
on(0, F10, 'castle', 7010)
on(0, F10, 'tree', 7090)
on(0, F10, 'bush', 6170)
on(0, F10, 'bush', 6460)
on(0, F10, 'rock', 6680)
on(0, F10, 'bush', 6880)
on(0, F10, 'tree', 6300)
on(0, F10, 'rock', 7040)
on(0, F10, 'bush', 7141)

# ================= near plane: layer 2 behind, layer 3 with the ground =================
NB = 560
# g0 (< 720): L3 18, L2 3
N2 = run(213, 4, 220, 3)
col(3, N2, 'left', pieces=2, bottom=NB)
col(3, N2, 'right', bottom=NB)
fill(2, N2, bottom=NB)
N1 = run(-37, 8, 392, 3)
col(3, N1, 'left', bottom=NB)
col(3, N1, 'right', bottom=NB)
fill(3, N1, bottom=NB)
on(2, N1, 'tree', -39)
on(2, N2, 'tree', 330)

# g1 (720..1610): L3 11, L2 9
N3 = run(870, 6, 150, 3)
col(3, N3, 'left', pieces=2, bottom=NB)
col(3, N3, 'right', pieces=2, bottom=NB)
fill(3, N3, bottom=NB)
on(2, N3, 'tree', 880)
on(2, N3, 'House', 1010, scale=0.85, mirror=True)
on(2, N3, 'bush', 1100)
on(2, N3, 'tree', 1170)
on(2, N3, 'rock', 1230, rot=20.1)
on(2, N3, 'tree', 1290)
on(2, N3, 'bush', 1370)
on(2, N3, 'bush', 940)
on(2, N3, 'Banner', 1330)

# g2 (1610..2470): L3 11, L2 11
N4 = run(1760, 6, 270, 3)
col(2, N4, 'left', pieces=2, bottom=NB)
col(2, N4, 'right', pieces=2, bottom=NB)
fill(3, N4, bottom=NB)
on(3, N4, 'bush', 1820)
on(3, N4, 'rock', 2000)
on(3, N4, 'bush', 2240)
on(3, N4, 'rock', 2140, rot=18.2)
on(2, N4, 'tree', 1780)
on(2, N4, 'castle', 1920)
on(2, N4, 'Banner', 2010)
on(2, N4, 'tree', 2100)
on(2, N4, 'bush', 2180)
on(2, N4, 'tree', 2260)
on(2, N4, 'rock', 1860, rot=25.6)

# g3 (2470..3020): L3 4, L2 10; a rock shelf behind a narrow high butte
SH = butte(2, 2540, 2900, 250, NB)
col(2, SH, 'left', top=250, x=2540, bottom=NB)
col(2, SH, 'right', top=250, x=2900, bottom=NB)
blank(2, 2570, 2870, 252, NB)
on(2, SH, 'tree', 2560, dy=4)
on(2, SH, 'bush', 2790, dy=4)
on(2, SH, 'bush', 2890, dy=4)
on(2, SH, 'tree', 2840, dy=4)
on(2, SH, 'rock', 2620, dy=4)
N5 = run(2650, 2, 102, 3)
col(3, N5, 'left', bottom=147 + 449.99)
col(3, N5, 'right', bottom=NB)
on(2, N5, 'Tree3', 2680, y=-58)
on(2, N5, 'bush', 2740)

# g4 (3020..4800): L3 15, L2 17
N6 = run(3170, 11, 240, 3)
col(3, N6, 'left', pieces=2, bottom=NB)
col(2, N6, 'right', pieces=2, bottom=NB)
fill(3, N6, a=3218, b=3966.1, sx=7.481, bottom=NB)
fill(2, N6, a=3960, b=4122, bottom=NB)
on(3, N6, 'bush', 3400)
on(2, N6, 'tree', 3190)
on(2, N6, 'tree', 3300, mirror=True)
on(2, N6, 'tree', 3450)
on(2, N6, 'bush', 3540)
on(2, N6, 'tree', 3620)
on(2, N6, 'castle', 3760)
on(2, N6, 'Banner', 3850)
on(2, N6, 'tree', 3930)
on(2, N6, 'bush', 4010)
on(2, N6, 'tree', 4090)
on(2, N6, 'rock', 4170)
on(2, N6, 'bush', 3680)
on(2, N6, 'tree', 3990)
on(2, N6, 'Banner', 3340)

# g5 (4800..6150): L3 3, L2 7; g6 (6150..6750): L3 0, L2 2
N7 = run(5900, 4, 160, 3, ends={3: 2})
col(2, N7, 'left', pieces=2, bottom=NB)
col(2, N7, 'right', bottom=NB, x=6200)
fill(2, N7, b=6150, bottom=NB)
on(2, N7, 'castle', 5990)
on(2, N7, 'tree', 5890)
on(2, N7, 'bush', 6080)
on(2, N7, 'rock', 6090)

# g7 (6750..7370): L3 7, L2 3; g8 (7370..7800): L3 3, L2 5
A = run(6950, 4, 330, 3, cut='right')
col(3, A, 'left', bottom=NB, center=502)
fill(3, A, b=7300, bottom=NB)
Bn = run(7320, 4, 200, 3)
col(2, Bn, 'left', bottom=NB, x=7320)
col(2, Bn, 'right', bottom=NB)
fill(2, Bn, a=7370, bottom=NB)
on(2, A, 'tree', 7000)
on(2, A, 'bush', 7120)
on(2, Bn, 'House', 7480, scale=0.85)
on(2, Bn, 'tree', 7600)
on(2, Bn, 'bush', 7430)

# g9 (7800..8580): L3 7, L2 7; g10 (> 8580): L3 7, L2 15
N9 = run(7900, 6, 260, 3, ends={5: 2})
col(3, N9, 'left', bottom=NB)
col(2, N9, 'right', pieces=2, bottom=NB)
fill(2, N9, bottom=NB)
on(2, N9, 'tree', 7950)
on(2, N9, 'castle', 8120)
on(2, N9, 'tree', 8210)
on(3, N9, 'bush', 8300)
N10 = run(8900, 6, 310, 3, ends={0: 2})
col(3, N10, 'left', pieces=2, center=502)
col(2, N10, 'right', pieces=2, x=9388, center=543.04)
fill(2, N10, bottom=NB)
on(2, N10, 'tree', 8930)
on(2, N10, 'castle', 8960)
on(2, N10, 'tree', 9060)
on(2, N10, 'bush', 9140)
on(2, N10, 'tree', 9220)
on(2, N10, 'rock', 9300, rot=33.84)
on(2, N10, 'tree', 9389.016699924725, mirror=True)
on(2, N10, 'bush', 9350)
on(2, N10, 'tree', 9170)
on(2, N10, 'bush', 9010)
on(2, N10, 'rock', 8880)
print('overdrawn', OVER)
for k, v in POOLS.items():
    if v: print('pool %s has %d left: %s' % (k, len(v), v))


# ---- checks ----
def groups(ds):
    edges = [-99999] + ds + [99999]
    return list(zip(edges[:-1], edges[1:]))
WANT = [dict(n=70, g=1, xr=(-133.04, 7141), yr=(-169, 490), per=[2, 2, 14, 6, 9, 2, 5, 12, 18]),
        dict(n=83, g=45, xr=(-206, 7100), yr=(-168, 480), per=[10, 8, 7, 4, 16, 0, 2, 14, 22]),
        dict(n=89, g=3, xr=(-39, 9389.016699924725), yr=(-58, 543.04), per=[3, 9, 11, 10, 17, 7, 2, 3, 5, 7, 15]),
        dict(n=86, g=58, xr=(-37, 9400), yr=(102, 502), per=[18, 11, 11, 4, 15, 3, 0, 7, 3, 7, 7])]
NAMES = {"BackgroundBush1": 8, "BackgroundBush2": 4, "BackgroundBush3": 4, "BackgroundRock": 7, "BackgroundRock2": 5,
         "BackgroundRock3": 3, "BackgroundRock4": 2, "BackgroundTree1": 9, "BackgroundTree2": 12, "BackgroundTree3": 5,
         "Banner": 7, "Bush": 2, "Bush2": 6, "Bush3": 8, "Bush4": 6, "CastleBackground2": 4, "CastleBackground3": 7,
         "CliffSide1": 13, "CliffSide3": 20, "CliffSide4": 30, "CliffSide5": 9, "GroundTile4": 66, "GroundTileBlank": 19,
         "GroundTileEdge3": 41, "House": 4, "Tree1": 11, "Tree3": 6, "Tree4": 10}
problems = []
def extent(it):
    s = SYM[it['name']]
    sx = abs(it['scaleX']); a = math.radians(it['rotation'])
    w, h = s['w'] * sx, s['h'] * it['scaleY']
    ax = s['ax'] * sx if it['scaleX'] > 0 else (s['w'] - s['ax']) * sx
    left, right = -ax, w - ax
    top, bot = -s['ay'] * it['scaleY'], h - s['ay'] * it['scaleY']
    xs = [px * math.cos(a) - py * math.sin(a) for px in (left, right) for py in (top, bot)]
    return it['x'] + min(xs), it['x'] + max(xs)
for k, L in enumerate(layers):
    w = WANT[k]
    ds = D1 if k < 2 else D2
    gs = groups(ds)
    per = [0] * len(gs)
    for it in L:
        if it['x'] in ds: problems.append('layer %d: x on a divider %r' % (k, it))
        for gi, (a, b) in enumerate(gs):
            if a < it['x'] < b:
                per[gi] += 1
                lo, hi = extent(it)
                if lo < a - 5 or hi > b + 5:  # art may reach a little past its cell
                    problems.append('layer %d group %d (%s..%s): %s at %s reaches %.1f..%.1f' % (k, gi, a, b, it['name'], it['x'], lo, hi))
    ng = sum(1 for it in L if it['type'] == 'Ground')
    xs = [it['x'] for it in L]; ys = [it['y'] for it in L]
    print('layer %d: %d items (want %d), %d ground (want %d), x %s..%s (want %s), y %s..%s (want %s)' % (
        k, len(L), w['n'], ng, w['g'], min(xs), max(xs), w['xr'], min(ys), max(ys), w['yr']))
    print('   groups', per, 'want', w['per'], '' if per == w['per'] else ' <-- diff %s' % [a - b for a, b in zip(per, w['per'])])
allitems = [it for L in layers for it in L]
cnt = {}
for it in allitems: cnt[it['name']] = cnt.get(it['name'], 0) + 1
diff = {n: cnt.get(n, 0) - NAMES.get(n, 0) for n in set(cnt) | set(NAMES) if cnt.get(n, 0) != NAMES.get(n, 0)}
print('name count differences (have - want):', diff)
print('mirrored', sum(1 for it in allitems if it['scaleX'] < 0), 'want 60; rotated',
      sorted(it['rotation'] for it in allitems if it['rotation']), 'want 8')
print('scaleX %s..%s want -1..7.481; scaleY %s..%s want 0.72..4.4999' % (
    min(it['scaleX'] for it in allitems), max(it['scaleX'] for it in allitems),
    min(it['scaleY'] for it in allitems), max(it['scaleY'] for it in allitems)))
for p in problems: print('  !', p)
if problems: sys.exit(1)

NOISY = {(1, 2640), (2, 8400), (1, 4200)}
for k, L in enumerate(layers):
    for it in L:
        if (k, it['x']) in NOISY and it['scaleX'] == -1: it['scaleX'] = -0.9999999999999998
def num(v):
    if isinstance(v, float) and v.is_integer(): v = int(v)
    return json.dumps(v)
out = ['{"layers": [']
for k, L in enumerate(layers):
    lines = []
    for it in L:
        lines.append('{' + ', '.join('"%s": %s' % (f, num(it[f]) if f not in ('type', 'name') else json.dumps(it[f]))
                                      for f in ('scaleY', 'scaleX', 'rotation', 'y', 'x', 'type', 'name')) + '}')
    out.append('  {"index": %d, "parallax": %s, "items": [\n    ' % (k, PAR[k]) + ',\n    '.join(lines) + '\n  ]}' + (',' if k < 3 else ''))
out.append(']}')
layout_json = '\n'.join(out) + '\n'

cpp = '''#include "graphics/ParallaxLayout.hpp"

#include "platform/Formats.hpp"

namespace {

// Four layers in the scene layout format: the far pair moves by 0.6 of the backdrop position,
// the near pair by 0.8. Each pair holds runs of ground with cliffs below and scenery on top.
constexpr char layoutText[] = R"layout(''' + layout_json + ''')layout";

}  // namespace

std::string_view parallaxLayoutText() {
    return {layoutText, sizeof layoutText - 1};
}

SceneLayout parallaxLayout() {
    return readSceneLayout(plat::parseJson(parallaxLayoutText(), "parallax layout"), "parallax layout");
}
'''
open(OUT_CPP, 'w').write(cpp)
