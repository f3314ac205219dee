#!/usr/bin/env bash
# Writes the fuzz targets' seed files into <dir>/<format>/: one or two small, well-formed
# files of each format and one of the largest board, written byte by byte here (CP932 text,
# little-endian numbers).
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
# Creation files: a 10 x 5 picture with a hidden cell and quoted comments, an old one whose
# comma splits its title; the other programs' pictures, 6 x 5.
seed mou plain ' 10            5 \r\n 192  8  0  64  0  0  128  1  1  128 "\x89\xa1, x"\r\n"  done"\r\n'
seed mou old ' 5             5 \r\n 128  0  0  0  8 \x89\xa1,x\r\ndone\r\n'
seed pictures lad 'LOGART\r\n\x89\xa1\r\n0\r\n0\r\n5\r\nx\r\n6\r\nx\r\n1 1\r\n4\r\n0\r\n2 2\r\n1 1 1\r\n3\r\n1 1\r\n1 1\r\n1\r\n1 2\r\n1 1\r\n100001\r\n011110\r\n000000\r\n110011\r\n101010\r\n'
seed pictures lga '6 5\r\n100001\r\n011110\r\n\r\n110011\r\n10101\r\n'
seed pictures lgc '6\r\n5\r\n1 0 0 0 0 1\r\n0 1 1 1 1 0\r\n2 0 0 0 0 0\r\n1 1 0 0 1 1\r\n1 0 1 0 1 0\r\n'
pixels='\x01\x00\x00\x00\x00\x01\x00\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x01\x01\x01\x00\x01\x00\x01\x00'
seed pictures da2 "ART DE LOGIC\x07\x06\x00\x05\x00\x02\x00\x03\x00\x02t\x00c\x00$(printf '%*s' 27 '' | tr ' ' '\001')$pixels"
seed pictures map "ART DE LOGIC\x07\x01\x06\x00\x05\x00\x02\x00\x03\x00\x02t\x00c\x00$(printf '%*s' 20 '' | tr ' ' '\005')a\x00b\x00\x00c\x00d\x00$(printf '%*s' 27 '' | tr ' ' '\001')$pixels"

# UTF-8: ねこ \xe3\x81\xad\xe3\x81\x93.
seed non plain 'catalogue "#1"\ntitle "\xe3\x81\xad\xe3\x81\x93 \\"x\\""\nby "A"\ncomment "c"\nlicense CC\nwidth 3\nheight 2\n\nrows\n1,1\n0\n\ncolumns\n1\n\n1\n'
seed non crlf '\xef\xbb\xbf# hand-made\r\nTitle plain\r\nrows\r\n1 1\r\n2\r\ncolumns\r\n2\r\n1\r\n1\r\n'
seed non goal 'width 3\nheight 2\ngoal "101110"\n'
seed xml plain '<?xml version="1.0"?>\n<!DOCTYPE puzzleset SYSTEM "puzzles.dtd">\n<puzzleset>\n<puzzle type="grid" defaultcolor="black">\n<title>\xe3\x81\xad &amp; &#x72AC;</title><author>A</author>\n<color name="white" char=".">fff</color><color name="black" char="X">000</color>\n<clues type="columns"><line><count>1</count></line><line/><line><count><![CDATA[1]]></count></line></clues>\n<clues type="rows"><line><count>1</count><count color="black">1</count></line><line></line></clues>\n<!-- c --><solution type="goal"><image>|X.X|...|</image></solution>\n</puzzle>\n</puzzleset>\n'
seed xml latin1 "<?xml version='1.0' encoding='ISO-8859-1'?><puzzle><title>Caf\xe9</title><clues type='rows'><line><count>2</count></line></clues><clues type='columns'><line><count>1</count></line><line><count>1</count></line></clues></puzzle>"


# Metafiles: a black rectangle, with the placeable header and without it.
seed wmf placeable '\xd7\xcd\xc6\x9a\x00\x00\x00\x00\x00\x00\x28\x00\x28\x00\x60\x00\x00\x00\x00\x00\x71\x57\x01\x00\x09\x00\x00\x03\x28\x00\x00\x00\x01\x00\x07\x00\x00\x00\x00\x00\x05\x00\x00\x00\x0b\x02\x00\x00\x00\x00\x05\x00\x00\x00\x0c\x02\x28\x00\x28\x00\x07\x00\x00\x00\xfc\x02\x00\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x2d\x01\x00\x00\x07\x00\x00\x00\x1b\x04\x1e\x00\x1e\x00\x0a\x00\x0a\x00\x03\x00\x00\x00\x00\x00'
seed wmf plain '\x01\x00\x09\x00\x00\x03\x28\x00\x00\x00\x01\x00\x07\x00\x00\x00\x00\x00\x05\x00\x00\x00\x0b\x02\x00\x00\x00\x00\x05\x00\x00\x00\x0c\x02\x28\x00\x28\x00\x07\x00\x00\x00\xfc\x02\x00\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x2d\x01\x00\x00\x07\x00\x00\x00\x1b\x04\x1e\x00\x1e\x00\x0a\x00\x0a\x00\x03\x00\x00\x00\x00\x00'
# The largest boards: 180 x 180 with 30 clues in every line, in every format but the group
# file. The picture is blocks of 4 and 2 cells: a row or column of index i % 6 < 4 has 30
# runs of 2, the others 30 runs of 4.
big() {  # big <format> <printf format of the whole file> [<name>]
  mkdir -p "$out/$1"
  printf "$2" >"$out/$1/${3:-big}"
}
repeat() {  # repeat <text> <count>: the text count times
  local s="" i
  for ((i = 0; i < $2; i++)); do s+=$1; done
  printf '%s' "$s"
}
run_of() { (( $1 % 6 < 4 )) && echo 2 || echo 4; }  # the clue of every run of line i
black() { (( ($1 % 6 < 4) != ($2 % 6 < 4) )); }       # black cell at column x, row y
N=180 S=30
lines_of() {  # lines_of <clue's printf format> <separator> <end> [<first> <last>]: clue lines
  local i s      # 0 .. N - 1 the columns, N .. 2N - 1 the rows; all of them by default
  for ((i = ${4:-0}; i <= ${5:-2 * N - 1}; i++)); do
    s=$(repeat "$(printf "$1" "$(run_of $((i % N)))")$2" $S)
    printf '%s%s' "${s%"$2"}" "$3"
  done
}
crlf='\r\n'
cells=$(repeat 0 $N)
# Clue tables of bytes: the columns slot by slot (each slot across all columns), the rows
# row by row.
art_slot=""
for ((x = 0; x < N; x++)); do art_slot+=$(printf '\\x%02x' "$(run_of $x)"); done
art_tables=$(repeat "$art_slot" $S)$(lines_of '\\x%02x' '' '' $N $((2 * N - 1)))
{
  kvr="KVOR PUZZLE HEADER$crlf $N $crlf $N $crlf $S $crlf $S $crlf*** \x89\xa1 ***$crlf"
  padded=$(lines_of '%4d' '' "$crlf")
  kvr+=${padded:0:$((${#padded} / 2))}"*** \x8f\x63 ***$crlf"${padded:$((${#padded} / 2))}
  kvr+="*** p ***$crlf 0 $crlf 0 $crlf*** s ***$crlf$(repeat "A$crlf 0 $crlf" 3)"
  kvr+="*** c ***${crlf}title${crlf}done$crlf*** g ***$crlf$(repeat "$cells$crlf" $N)"
  kvr+="*** y ***$crlf$(repeat " 0 $crlf" $N)*** x ***$crlf$(repeat " 0 $crlf" $N)"
  big kvr "$kvr"
}
big puz "$N$crlf$N$crlf$S$crlf$S$crlf$(lines_of '%d' ' ' "$crlf")title${crlf}done$crlf"
{
  # 180 x 180 in full-width digits; 180 cells and a row's clues; then 30 lines of columns.
  txt='\x82\x50\x82\x57\x82\x4f\x81\x7e\x82\x50\x82\x57\x82\x4f'$crlf
  for ((y = 0; y < N; y++)); do
    row=$(repeat "$(run_of $y)." $S)
    txt+=$(repeat '\x81\xa0' $N)${row%.}$crlf
  done
  column_line=""
  for ((x = 0; x < N; x++)); do column_line+=" $(run_of $x)"; done
  txt+=$(repeat "$column_line$crlf" $S)
  big txt "$txt"
}
big map "ART DE LOGIC\x00\x01\xb4\x00\xb4\x00\x1e\x00\x1e\x00\x03title\x00done\x00$(repeat '\x00' 25)$art_tables"
big map "ART DE LOGIC\x00\xb4\x00\xb4\x00\x1e\x00\x1e\x00\x00title\x00done\x00$art_tables" bigda2
{
  dat='\xb4\x00\xb4\x00'
  for ((i = 0; i < 2 * N; i++)); do
    dat+='\x1e\x00'$(repeat "$(printf '\\x%02x' "$(run_of $((i % N)))")" $S)
  done
  big dat "$dat"
}
{
  lgc="$N $N$crlf"
  for ((y = 0; y < N; y++)); do
    row=""
    for ((x = 0; x < N; x++)); do if black $x $y; then row+="1 "; else row+="0 "; fi; done
    lgc+=${row% }$crlf
  done
  big lgc "$lgc"
  big lgc "title$crlf$S$crlf$N$crlf$S$crlf$N$crlf$(lines_of '%d' '-' "$crlf")" bigclues
}
{
  # The creation window's largest pictures, 100 x 100: a creation file of every number 0 to
  # 255 in turn, and an LGC picture of the checkerboard (50 runs a line).
  mou=" 100          100 $crlf"
  for ((i = 0; i < 100 * 13; i++)); do mou+=" $((i % 256)) "; done
  big mou "$mou\"title, with a comma\"${crlf}done$crlf"
  lgc="100 100$crlf"
  for ((y = 0; y < 100; y++)); do
    row=""
    for ((x = 0; x < 100; x++)); do row+="$(((x + y) % 2)) "; done
    lgc+=${row% }$crlf
  done
  big pictures "$lgc" biglgc
}
big lad "LOGART${crlf}title${crlf}0${crlf}0$crlf$N${crlf}x$crlf$N${crlf}x$crlf$(lines_of '%d' ' ' "$crlf")"
big non "width $N\nheight $N\n\nrows\n$(lines_of '%d' ',' '\n' $N $((2 * N - 1)))\ncolumns\n$(lines_of '%d' ',' '\n' 0 $((N - 1)))"
{
  xml='<?xml version="1.0"?>\n<puzzleset><puzzle type="grid" defaultcolor="black"><title>t</title>\n'
  for kind in columns rows; do
    xml+="<clues type=\"$kind\">\n"
    first=0
    [ $kind = rows ] && first=$N
    for ((i = first; i < first + N; i++)); do
      xml+="<line>$(repeat "<count>$(run_of $((i % N)))</count>" $S)</line>\n"
    done
    xml+='</clues>\n'
  done
  big xml "$xml</puzzle></puzzleset>\n"
}
