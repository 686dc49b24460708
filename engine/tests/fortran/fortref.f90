! Independent reference for the engine's Fortran-style I/O layer.
!
!   engine_fortref CASES OUTDIR
!
! 1. For every line "kinds|format|v1;v2;..." of CASES writes "#n" and then
!    the records that WRITE with that format and those values gives, to
!    OUTDIR/fmt_out.txt. kinds has one letter per item: I INTEGER, R REAL,
!    A CHARACTER, L LOGICAL, N for no items.
! 2. Writes OUTDIR/gf.bin: unformatted sequential records of known content.
! 3. Reads OUTDIR/ours.bin (written by the engine's layer) with the layout the
!    test wrote and lists what it read to OUTDIR/ours_check.txt.
! 4. Writes OUTDIR/fmt_sweep.txt: one line of six real fields for each of
!    4000 REAL bit patterns drawn from a MINSTD generator (seed 12345): the
!    odd draws anywhere in the range, the even ones between about 1E-8 and 1E10.
program fortref
  implicit none
  character(len=1024) :: casefile, outdir, line, fmt, vals
  character(len=64) :: kinds
  character(len=64) :: v(8)
  integer :: ios, n, p1, p2, k, nv, i
  integer :: iv(8)
  real :: rv(8)
  logical :: lv(8)
  integer :: ia(1250)
  real :: ra(1250)
  character(len=16) :: txt
  character(len=8) :: t8
  character(len=4) :: t4
  real :: r1, r2, r3
  integer :: i1, i2
  integer(8) :: seed, hi, lo, pat8
  integer :: pat
  real :: x

  call get_command_argument(1, casefile)
  call get_command_argument(2, outdir)

  ! ---- formatted output table
  open(10, file=trim(casefile), status='old', action='read')
  open(20, file=trim(outdir)//'/fmt_out.txt', status='replace', action='write')
  n = 0
  do
    read(10, '(A)', iostat=ios) line
    if (ios /= 0) exit
    if (len_trim(line) == 0) cycle
    if (line(1:1) == '!') cycle
    n = n + 1
    p1 = index(line, '|')
    p2 = index(line(p1+1:), '|') + p1
    kinds = line(1:p1-1)
    fmt = line(p1+1:p2-1)
    vals = line(p2+1:)
    ! split the values on ';'
    nv = 0
    v = ' '
    k = 1
    do i = 1, len_trim(kinds)
      if (kinds(i:i) == 'N') exit
      nv = nv + 1
      p1 = index(vals(k:), ';')
      if (p1 == 0) then
        v(nv) = vals(k:)
        k = len(vals) + 1
      else
        v(nv) = vals(k:k+p1-2)
        k = k + p1
      end if
      select case (kinds(i:i))
      case ('I')
        read(v(nv), *) iv(nv)
      case ('R')
        read(v(nv), *) rv(nv)
      case ('L')
        lv(nv) = v(nv)(1:1) == 'T'
      end select
    end do
    write(20, '(A,I0)') '#', n
    select case (trim(kinds))
    case ('N')
      write(20, fmt)
    case ('I')
      write(20, fmt) iv(1)
    case ('R')
      write(20, fmt) rv(1)
    case ('A')
      write(20, fmt) trim(v(1))
    case ('L')
      write(20, fmt) lv(1)
    case ('II')
      write(20, fmt) iv(1), iv(2)
    case ('III')
      write(20, fmt) iv(1), iv(2), iv(3)
    case ('IIIII')
      write(20, fmt) iv(1:5)
    case ('IIIIIII')
      write(20, fmt) iv(1:7)
    case ('RR')
      write(20, fmt) rv(1), rv(2)
    case ('RRR')
      write(20, fmt) rv(1:3)
    case ('RRRRR')
      write(20, fmt) rv(1:5)
    case ('IR')
      write(20, fmt) iv(1), rv(2)
    case ('IRIR')
      write(20, fmt) iv(1), rv(2), iv(3), rv(4)
    case ('AI')
      write(20, fmt) trim(v(1)), iv(2)
    case ('AR')
      write(20, fmt) trim(v(1)), rv(2)
    case ('AA')
      write(20, fmt) trim(v(1)), trim(v(2))
    case ('AAA')
      write(20, fmt) trim(v(1)), trim(v(2)), trim(v(3))
    case ('IRAL')
      write(20, fmt) iv(1), rv(2), trim(v(3)), lv(4)
    case default
      write(20, '(A)') 'UNSUPPORTED KINDS '//trim(kinds)
    end select
  end do
  close(10)
  close(20)

  ! ---- unformatted records written by gfortran
  open(30, file=trim(outdir)//'/gf.bin', form='unformatted', status='replace', access='sequential')
  write(30) (k*k - 20, k = 1, 10)
  write(30) (0.5*k - 1.25, k = 1, 7)
  txt = 'ABCDEFGHIJKLMNOP'
  write(30) txt
  write(30)
  t8 = 'KELVO'
  write(30) 42, 3.5, t8
  write(30) (k, k = 1, 1250)
  close(30)

  ! ---- unformatted records written by the engine's layer
  open(40, file=trim(outdir)//'/ours.bin', form='unformatted', status='old', access='sequential', action='read')
  open(50, file=trim(outdir)//'/ours_check.txt', status='replace', action='write')
  read(40, iostat=ios) iv(1:5)
  write(50, '(A,I0,A,5I8)') 'rec1 ios=', ios, ':', iv(1:5)
  read(40, iostat=ios) r1, r2, r3
  write(50, '(A,I0,A,3F12.5)') 'rec2 ios=', ios, ':', r1, r2, r3
  read(40, iostat=ios) ra
  write(50, '(A,I0,A,3F12.2)') 'rec3 ios=', ios, ':', ra(1), ra(1250), sum(ra)
  read(40, iostat=ios)
  write(50, '(A,I0)') 'rec4 ios=', ios
  read(40, iostat=ios) t4, i1, i2
  write(50, '(A,I0,A,A4,2I8)') 'rec5 ios=', ios, ':', t4, i1, i2
  read(40, iostat=ios) ia
  write(50, '(A,I0,A,3I10)') 'rec6 ios=', ios, ':', ia(1), ia(1250), sum(ia)
  read(40, iostat=ios) i1
  if (ios < 0) then
    write(50, '(A)') 'end of file'
  else
    write(50, '(A,I0)') 'unexpected ios=', ios
  end if
  close(40)
  close(50)

  ! ---- rounding sweep over REAL bit patterns
  open(60, file=trim(outdir)//'/fmt_sweep.txt', status='replace', action='write')
  seed = 12345_8
  do k = 1, 4000
    seed = mod(seed * 48271_8, 2147483647_8)
    hi = mod(seed, 65536_8)
    seed = mod(seed * 48271_8, 2147483647_8)
    lo = mod(seed, 65536_8)
    if (mod(k, 2) == 1) then
      pat8 = hi * 65536_8 + lo
    else
      seed = mod(seed * 48271_8, 2147483647_8)
      pat8 = mod(hi, 2_8) * 2147483648_8 + (100_8 + mod(seed, 60_8)) * 8388608_8 + mod(hi * 65536_8 + lo, 8388608_8)
    end if
    if (pat8 >= 2147483648_8) pat8 = pat8 - 4294967296_8
    pat = int(pat8, 4)
    x = transfer(pat, x)
    write(60, '(F12.4,1X,E14.6,1X,ES13.5,1X,G14.6,1X,F25.10,1X,E12.3E3,1X,1PE13.5)') x, x, x, x, x, x, x
  end do
  close(60)
end program fortref
