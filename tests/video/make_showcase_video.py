#!/usr/bin/env python3
"""Makes data/videos/showcase.webm, the short clip the showcase scene plays: a knight hopping
across a chessboard in L-shaped moves, with a chime on every move. Everything is drawn by
ffmpeg's own sources (no art from elsewhere), so the file is ours and tiny (about 30 KB).

    tests/video/make_showcase_video.py [output]
"""
import subprocess
import sys
from pathlib import Path

PATH = [(1, 0), (2, 2), (4, 3), (6, 2), (7, 4), (5, 5), (3, 6), (1, 7)]  # (file, rank), one move a second
SQUARE, LEFT, TOP = 20, 80, 10
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def piecewise(values):
    """An ffmpeg expression gliding from values[i] to values[i+1] in the first half of second i."""
    expr = str(values[-1])
    for i in reversed(range(len(values) - 1)):
        glide = f"({values[i]}+({values[i + 1]}-{values[i]})*min(1,(t-{i})/0.5))"
        expr = f"if(lt(t,{i + 1}),{glide},{expr})"
    return expr


def board_channel(light, dark, outside):
    inside = f"between(X,{LEFT},{LEFT + 8 * SQUARE - 1})*between(Y,{TOP},{TOP + 8 * SQUARE - 1})"
    square = f"mod(floor((X-{LEFT})/{SQUARE})+floor((Y-{TOP})/{SQUARE}),2)"
    return f"'if({inside},if({square},{dark},{light}),{outside})'"


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "data/videos/showcase.webm"
    col = piecewise([c for c, _ in PATH])
    row = piecewise([r for _, r in PATH])
    x = f"{LEFT}+{SQUARE}*({col})+{SQUARE}/2-text_w/2"
    y = f"{TOP}+{SQUARE}*(7-({row}))+{SQUARE}/2-text_h/2-4*sin(PI*min(1,mod(t,1)/0.5))"
    board = (f"geq=r={board_channel(224, 107, 27)}:g={board_channel(206, 77, 42)}:"
             f"b={board_channel(166, 56, 74)}")
    video = (f"nullsrc=s=320x180:r=25:d=7,format=rgb24,{board},"
             f"drawtext=fontfile={FONT}:text='\u265e':fontsize=26:fontcolor=0x1a1a1a:borderw=1:"
             f"bordercolor=0xf0e0b0:x='{x}':y='{y}',format=yuv420p")
    chime = ("aevalsrc='0.22*sin(2*PI*(392+49*mod(floor(t),4))*t)*exp(-3*mod(t,1))"
             "+0.08*sin(2*PI*196*t)*exp(-1.5*mod(t,1))':s=48000:d=7")
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", video, "-f", "lavfi", "-i", chime,
                    "-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "36", "-row-mt", "1", "-c:a", "libvorbis", "-q:a", "1",
                    "-shortest", str(out)], check=True)
    print(out)


if __name__ == "__main__":
    main()
