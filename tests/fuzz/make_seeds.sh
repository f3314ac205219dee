#!/usr/bin/env bash
# Writes the fuzz targets' seed files into <dir>/<format>/: one or two small, well-formed
# files of each format, written byte by byte here (CP932 text, little-endian numbers).
set -euo pipefail
out=${1:?usage: make_seeds.sh <dir>}

seed() {  # seed <format> <name> <printf format>
  mkdir -p "$out/$1"
  printf "$3" >"$out/$1/$2"
}

# CP932: 横 \x89\xa1, □ \x81\xa0, × \x81\x7e, full-width ２ \x82\x51, ３ \x82\x52.
seed kvr plain 'KVOR PUZZLE HEADER\r\n 3 \r\n 2 \r\n 2 \r\n 1 \r\n*** \x89\xa1 ***\r\n   1   1\r\n   2   0\r\n*** t ***\r\n   2\r\n   1\r\n   1\r\n*** p ***\r\n 5963 \r\n 1200 \r\n*** s ***\r\nA\r\n 1000 \r\n\x96\xa2\r\n 599999999 \r\nB\r\n 599999999 \r\n*** c ***\r\n\x89\xa1,x\r\ndone\r\n*** g ***\r\n1*0\r\n2\r\n*** y ***\r\n 1 \r\n 3 \r\n*** x ***\r\n 0 \r\n 1 \r\n 0 \r\n'
seed kvr list 'KVOR PUZZLE HEADER\r\n 2 \r\n 1 \r\n 1 \r\n 1 \r\nm\r\n 2 \r\nm\r\n 1 \r\n 1 \r\nm\r\n 0 \r\n 0 \r\nm\r\na\r\n 1 \r\nb\r\n 2 \r\nc\r\n 3 \r\nm\r\n\r\n\r\nm\r\n00\r\nm\r\n 0 \r\nm\r\n 0 \r\n 0 \r\n'
seed puz plain '3\r\n2\r\n2\r\n1\r\n1 1\r\n2 0\r\n2\r\n1\r\n1\r\n\x89\xa1\r\ndone\r\n'
seed puz commas '3,2,2,1\r\n1,1,2,0\r\n2,1,1\r\n"t","c"\r\n'
seed group plain 'KVOR GROUP HEADER\r\n[File Name]\r\nBOOK\r\n[Current Number]\r\n 7 \r\n[Max Number]\r\n 50 \r\n'
seed txt plain '\x82\x52\x81\x7e\x82\x51\r\n\x81\xa0\x81\xa0\x81\xa01.1\r\n\x81\xa0\x81\xa0\x81\xa02\r\n 2 1 1\r\n'
seed txt columns '\x82\x52\x82\x52x\x82\x51\r\n\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa0\x81\xa012,3\r\n\x81\xa0 0\r\n 1       10\r\n 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n'
seed map plain 'ART DE LOGIC\x00\x01\x03\x00\x02\x00\x01\x00\x02\x00\x03ABC\x00done\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00a\x00\x00\x00\x00\x00\x02\x01\x01\x01\x01\x02\xff'
seed map da2 'ART DE LOGIC\x00\x03\x00\x02\x00\x02\x00\x02\x00\xff\x89\xa1\x00\x00\xff\x01\x01\x02\xff\x01\x01\x01\x02\xff'
seed dat plain '\x03\x00\x02\x00\x01\x00\x02\x01\x00\x01\x01\x00\x01\x02\x00\x01\x01\x01\x00\x02'
seed dat empty '\x02\x00\x01\x00\x00\x00\x01\x00\x01\x01\x00\x01'
seed lgc picture '3 2\r\n1 0 1\r\n1 1 0\r\n'
seed lgc clues '\x89\xa1\r\n2\r\n3\r\n1\r\n2\r\n1-1\r\n2\r\n2\r\n1\r\n1\r\n'
seed lad plain 'LOGART\r\n\x89\xa1\r\n0\r\n0\r\n2\r\nx\r\n3\r\nx\r\n1 1\r\n2\r\n2\r\n1\r\n1\r\n'
seed lad triangle 'LOGART,t,1,0,1,x,1,x\r\n1\r\n1\r\n'
