#!/usr/bin/env bash
# Makes the small test pictures in tests/fixtures/images with ImageMagick.
# Every depth and layout the readers must handle; names say what each is.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/images"
mkdir -p "$out"
cd "$out"
C=${CONVERT:-convert}
# Strip times and comments so that the bytes do not change between runs.
S=(-strip -define png:exclude-chunks=date,time)

src=/tmp/siteloom-fixture-src.$$.ppm
"$C" -size 300x150 -define gradient:angle=90 gradient:red-blue \
     \( -size 300x150 gradient:white-black \) -compose multiply -composite \
     -fill white -draw "rectangle 4,4 20,20" -fill black -draw "circle 200,75 230,75" "$src"
tall=/tmp/siteloom-fixture-tall.$$.ppm
"$C" "$src" -rotate 90 "$tall"
small=/tmp/siteloom-fixture-small.$$.ppm
"$C" "$src" -resize 60x40\! "$small"
trap 'rm -f "$src" "$tall" "$small"' EXIT

# JPEG: baseline colour, grey, progressive, CMYK.
"$C" "$src" "${S[@]}" -quality 90 rgb24_300x150.jpg
"$C" "$small" "${S[@]}" -colorspace Gray -quality 90 grey8_60x40.jpg
"$C" "$tall" "${S[@]}" -interlace JPEG -quality 85 progressive_150x300.jpg
"$C" "$small" "${S[@]}" -colorspace CMYK -quality 90 cmyk_60x40.jpg

# GIF: 256 colours, interlaced, two colours.
"$C" "$src" "${S[@]}" -colors 256 pal8_300x150.gif
"$C" "$tall" "${S[@]}" -colors 200 -interlace GIF interlaced_150x300.gif
"$C" "$small" "${S[@]}" -monochrome bw1_60x40.gif

# PNG: palette, 2-bit palette, grey, RGB, RGBA, 16-bit RGB, Adam7.
"$C" "$src" "${S[@]}" -colors 200 PNG8:pal8_300x150.png
"$C" "$small" "${S[@]}" -colors 4 -define png:bit-depth=2 PNG8:pal2_60x40.png
"$C" "$small" "${S[@]}" -colorspace Gray -define png:color-type=0 -depth 8 grey8_60x40.png
"$C" "$small" "${S[@]}" -define png:color-type=2 -depth 8 PNG24:rgb24_60x40.png
"$C" "$small" "${S[@]}" -alpha set -channel A -fx 'i/w' +channel -define png:color-type=6 PNG32:rgba32_60x40.png
"$C" "$small" "${S[@]}" -depth 16 -define png:color-type=2 PNG48:rgb48_60x40.png
"$C" "$tall" "${S[@]}" -interlace PNG -define png:color-type=2 PNG24:adam7_150x300.png

# BMP: 1, 4 and 8 bits with colour tables, RLE8, 16-bit 5-5-5, 24 and 32 bits.
"$C" "$small" -monochrome -type Bilevel BMP3:bw1_60x40.bmp
"$C" "$small" -colors 16 -type Palette -define bmp:format=bmp3 -compress None BMP3:pal4_60x40.bmp
"$C" "$src" -colors 256 -type Palette -compress None BMP3:pal8_300x150.bmp
"$C" "$src" -colors 256 -type Palette -compress RLE BMP3:rle8_300x150.bmp
"$C" "$small" -define bmp:subtype=RGB555 BMP:rgb16_60x40.bmp
"$C" "$small" -type TrueColor BMP3:rgb24_60x40.bmp
"$C" "$small" -alpha set -define bmp:format=bmp4 -type TrueColorAlpha BMP:rgb32_60x40.bmp

# Not a picture at all.
printf 'This is not a picture.\n' > not_an_image.gif
ls -l "$out"
