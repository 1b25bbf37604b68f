#!/usr/bin/env python3
"""Thumbnails: one round of 12 large pictures (8 JPEG, 4 GIF, 1600x1200) made
into 82x82 thumbnails by our thumbnail maker (cache written), by
vipsthumbnail and by ImageMagick, each in one process per round."""
import glob
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

BOX = "82x82"


def main():
    program = os.path.join(benchlib.BUILD, "bench", "thumb_bench")
    if not os.access(program, os.X_OK):
        print("bench_thumbs: %s is not built" % program)
        return 1
    pool = os.path.join(benchlib.BUILD, "bench", "thumb-pool")
    benchlib.run([program, pool, "1", "--only-ours"])  # makes the pool once
    files = sorted(glob.glob(os.path.join(pool, "*.jpg"))) + sorted(glob.glob(os.path.join(pool, "*.gif")))
    if len(files) != 12:
        print("bench_thumbs: the picture pool was not made (is ImageMagick installed?)")
        return 1
    out = os.path.join(pool, "out")
    os.makedirs(out, exist_ok=True)
    corpus = "8 JPEG + 4 GIF, 1600x1200, box 82x82"
    ours = benchlib.timed_cmd([program, pool, "1", "--only-ours"])
    peers = [("vipsthumbnail", ["vipsthumbnail", "-s", BOX, "-o", os.path.join(out, "%s.png")] + files),
             ("ImageMagick mogrify -thumbnail", ["mogrify", "-path", out, "-format", "png", "-thumbnail", BOX] + files)]
    for name, cmd in peers:
        if not shutil.which(cmd[0]):
            print("bench_thumbs: %s is not installed" % cmd[0])
            continue
        theirs = benchlib.timed_cmd(cmd)
        benchlib.record("Thumbnails, 12 pictures", ours, name, theirs, corpus)
    return 0


if __name__ == "__main__":
    sys.exit(main())
