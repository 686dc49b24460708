! Writes a summary report file and an hourly file with the compiler's own
! unformatted sequential records, to check that the reader takes them.
program write_results
  implicit none
  character(len=512) :: dir
  integer :: i, m, d, h, periods(90)
  integer, parameter :: mdays(12) = (/31,28,31,30,31,30,31,31,30,31,30,31/)
  integer :: blockrec(47)
  character(len=200) :: title
  real :: x

  call get_command_argument(1, dir)
  periods = 0
  title = 'FORTRAN RUN'

  open(10, file=trim(dir)//'fortran.srp', form='unformatted', access='sequential', &
       status='replace')
  write(10) 0, 2, '01/01/2006 10:15:00         ', 7, '2.2-F077', title, 1, periods, &
       'FORTRAN STATION     '
  write(10) 4, 11, 4, 500, 1
  write(10) 17, 11, 1, 1, 13, (real(i) * 1.5, i = 1, 13)
  write(10) 2, 11, 7
  close(10)

  open(11, file=trim(dir)//'fortran.lin', form='unformatted', access='sequential', &
       status='replace')
  write(11) 1, 1, '01/01/2006 10:15:00         ', 7, '2.2-F077', title, 1, periods, &
       'FORTRAN STATION     '
  blockrec = 0
  blockrec(47) = 1
  write(11) blockrec
  write(11) 'BUILDING-LOADS                  ', 1153, 1, 1
  do m = 1, 12
    do d = 1, mdays(m)
      do h = 1, 24
        x = real(m * 100 + d) + real(h) / 100.0
        write(11) 2006, m, d, h, 0, x
      end do
    end do
  end do
  write(11) 0, 0, 0, 0, 0, 0.0
  close(11)
end program write_results
