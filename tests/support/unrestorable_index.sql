/* A database whose backup does not restore whole (UnrestorableIndex.h tells why), made
   after its table T; LEITOR may read T. */
create table DUPS (A integer);
commit;
create unique index DUPS_U on DUPS computed by (A || '-' || current_transaction);
commit;
insert into DUPS values (7);
commit;
insert into DUPS values (7);
commit;
grant select on T to user LEITOR;
commit;
